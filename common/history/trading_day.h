// Trading days: the calendar date in Beijing (UTC+8) on which the quote data was current, as
// one number YYYYMMDD (20241211), so that days compare and sort as numbers.
#pragma once

#include <cstdint>
#include <string>

namespace kestrum {

using TradingDay = std::int32_t;

// The Beijing date of a data time in Unix seconds; 0 (no day) for 0, a negative time or one
// past the year 9999.
TradingDay tradingDayOf(std::int64_t unixSeconds);

// "12-11": month and day with two digits each; empty for a number that is no date.
std::string monthDayText(TradingDay day);

// "2024-12-11"; empty for a number that is no date.
std::string isoDateText(TradingDay day);

}  // namespace kestrum
