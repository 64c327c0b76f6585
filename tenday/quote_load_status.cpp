/*
 * Turns a QuoteLoadResult into the status line's text. quoteLoadStatusText chooses one of two
 * forms. If no stock came and the load failed or read no rows, it gives a full failure sentence.
 * Otherwise it gives a count with an optional data time, plus a short reason after the failed
 * page's number. Times are shown in Beijing time as MM-DD HH:MM.
 */
#include "tenday/quote_load_status.h"

#include <chrono>

#include "common/charset.h"
#include "common/number_text.h"
#include "tenday/http_request.h"

namespace kestrum {
namespace {

using Ending = QuoteLoadResult::Ending;

// 9999-12-31 23:59:59 UTC; later times (and the overflow they would bring) are no data time.
constexpr std::int64_t kLatestTime = 253402300799;
// UTC+8, added to the Unix seconds before they are split into date and clock.
constexpr std::int64_t kBeijingOffsetSeconds = std::int64_t{8} * 3600;

// Keeps only the last two decimal digits: 7 gives "07", 123 gives "23".
std::string twoDigits(unsigned value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
           static_cast<char>('0' + value % 10);
}

std::string httpStatus(std::int32_t status) {
    return gbk("（HTTP ") + int32ToText(status) + gbk("）");
}

// The page size limit in whole megabytes, such as "1MB".
std::string pageLimitText() {
    // Truncates to whole megabytes: 1 << 20 bytes gives "1MB".
    return int64ToText(static_cast<std::int64_t>(kMaxQuotePageBytes >> 20)) + "MB";
}

// Why nothing could be loaded, as a sentence.
std::string failureReason(const QuoteLoadResult& result) {
    switch (result.ending) {
        case Ending::NoConnection:
            return gbk("无法连接行情服务器");
        case Ending::TimedOut:
            return gbk("行情服务器") + int32ToText(kDefaultFetchTimeoutSeconds) +
                   gbk("秒内没有应答");
        case Ending::Broken:
            return gbk("与行情服务器的连接中断");
        case Ending::NotRanking:
            return gbk("行情服务器的应答不是行情列表") + httpStatus(result.status);
        case Ending::TooLarge:
            return gbk("行情服务器的应答过大（超过") + pageLimitText() + gbk("）");
        case Ending::Cancelled:
            return gbk("载入已取消");
        case Ending::BadAddress:
            return gbk("行情服务器地址不能使用（") + kQuoteBaseVariable +
                   gbk("须为 http:// 或 https:// 加主机名，不带 ? 和 #）");
        case Ending::Finished:
            break;
    }
    // Reached for Finished, a load that read no rows, and shown with its HTTP status.
    return gbk("行情服务器的应答中没有行情") + httpStatus(result.status);
}

// Why a load that brought stocks stopped early, in a few words after the page number.
std::string shortFailureReason(const QuoteLoadResult& result) {
    switch (result.ending) {
        case Ending::NoConnection:
            return gbk("无法连接");
        case Ending::TimedOut:
            return int32ToText(kDefaultFetchTimeoutSeconds) + gbk("秒内无应答");
        case Ending::Broken:
            return gbk("连接中断");
        case Ending::NotRanking:
            return gbk("应答有误 HTTP ") + int32ToText(result.status);
        case Ending::TooLarge:
            return gbk("应答过大");
        case Ending::Cancelled:
            return gbk("已取消");
        case Ending::BadAddress:
            return gbk("地址不能使用");
        case Ending::Finished:
            break;
    }
    // Finished gives nothing; this text is only appended when the load failed.
    return {};
}

}  // namespace

std::string beijingTimeText(std::int64_t unixSeconds) {
    // Non-positive and too-late times give an empty text, which also keeps the offset addition
    // below from overflowing.
    if (unixSeconds <= 0 || unixSeconds > kLatestTime)
        return {};
    using namespace std::chrono;
    // Example: 57600 plus 28800 is 86400, the start of the second day, so the text is "01-02
    // 00:00".
    const sys_seconds time{seconds{unixSeconds + kBeijingOffsetSeconds}};
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    return twoDigits(static_cast<unsigned>(date.month())) + "-" +
           twoDigits(static_cast<unsigned>(date.day())) + " " +
           twoDigits(static_cast<unsigned>(clock.hours().count())) + ":" +
           twoDigits(static_cast<unsigned>(clock.minutes().count()));
}

std::string quoteLoadStatusText(const QuoteLoadResult& result, std::size_t records) {
    const bool failed = result.ending != Ending::Finished;
    // A finished load whose first row was already below the minimum has rowsRead 1 and records 0,
    // so it skips this branch and reads 共0只股票.
    if (records == 0 && (failed || result.rowsRead == 0))
        return gbk("未能载入行情：") + failureReason(result);

    std::string text = gbk("共") + int64ToText(static_cast<std::int64_t>(records)) + gbk("只股票");
    const std::string time = beijingTimeText(result.dataTime);
    if (!time.empty())
        text += gbk("  数据时间 ") + time;
    // Example: 120 records, ending Broken at page 3, gives 共120只股票，第3页连接中断, with the data time
    // between the two parts when there is one.
    if (failed)
        text +=
            gbk("，第") + int32ToText(result.failedPage) + gbk("页") + shortFailureReason(result);
    return text;
}

}  // namespace kestrum
