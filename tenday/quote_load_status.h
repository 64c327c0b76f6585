// The line under the left list that tells how the last quote load went: how many stocks came
// and how old the data is, or why nothing came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tenday/quote_list.h"

namespace kestrum {

// Unix seconds as Beijing time (UTC+8), "月-日 时:分" with two digits each, e.g. "12-11 14:40";
// the empty text for 0, a negative time or one past the year 9999.
std::string beijingTimeText(std::int64_t unixSeconds);

// The status text (GBK) after a load that left `records` stocks in the list:
// - stocks came: "共N只股票  数据时间 12-11 14:40", and when the load broke off later, on
//   which page and why;
// - none came: "未能载入行情：" and why (no connection, no answer within the time-out, the
//   connection broke off, an answer that is not a ranking with its HTTP status);
// - the ranking had rows but none with enough inflow: "共0只股票" and the data time.
std::string quoteLoadStatusText(const QuoteLoadResult& result, std::size_t records);

}  // namespace kestrum
