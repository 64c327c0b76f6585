/*
 * Turns Unix seconds into the Beijing date as a YYYYMMDD number, and such numbers into text.
 * tradingDayOf adds eight hours before taking the UTC calendar day. Both formatters first split
 * the number and check it with the chrono calendar, so an impossible number gives empty text.
 */
#include "common/history/trading_day.h"

#include <chrono>

namespace kestrum {
namespace {

// 9999-12-31 23:59:59 UTC.
constexpr std::int64_t kLatestTime = 253402300799;
constexpr std::int64_t kBeijingOffsetSeconds = std::int64_t{8} * 3600;

struct Date {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
};

// Splits 20241211 into 2024, 12 and 11. The fields are written even when the number is rejected. A
// month or day of 0, or a day past the month's end such as 20230229, fails ok().
bool split(TradingDay number, Date& date) {
    date = {number / 10000, static_cast<unsigned>(number / 100 % 100),
            static_cast<unsigned>(number % 100)};
    using namespace std::chrono;
    return number > 0 && year_month_day{year{date.year}, month{date.month}, day{date.day}}.ok();
}

// Writes the last `width` digits with leading zeros: 7 with width 2 gives "07". Digits beyond the
// width are dropped.
std::string digits(unsigned value, int width) {
    std::string text(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i, value /= 10)
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    return text;
}

}  // namespace

TradingDay tradingDayOf(std::int64_t unixSeconds) {
    if (unixSeconds <= 0 || unixSeconds > kLatestTime)
        return 0;
    using namespace std::chrono;
    // floor rounds down to the day. 16:00 UTC plus eight hours lands on midnight of the next day,
    // which is then that day's date.
    const sys_days day = floor<days>(sys_seconds{seconds{unixSeconds + kBeijingOffsetSeconds}});
    const year_month_day date{day};
    return static_cast<TradingDay>(static_cast<int>(date.year()) * 10000 +
                                   static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
                                   static_cast<int>(static_cast<unsigned>(date.day())));
}

std::string monthDayText(TradingDay day) {
    Date date;
    if (!split(day, date))
        return {};
    return digits(date.month, 2) + "-" + digits(date.day, 2);
}

std::string isoDateText(TradingDay day) {
    Date date;
    if (!split(day, date))
        return {};
    return digits(static_cast<unsigned>(date.year), 4) + "-" + digits(date.month, 2) + "-" +
           digits(date.day, 2);
}

}  // namespace kestrum
