// Rankings for the history tests: Beijing times, and loads of a few named or many numbered
// stocks.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/history/ranking_history.h"

namespace kestrum::testing {

// Unix seconds of a Beijing (UTC+8) date and time.
inline std::int64_t beijingTime(int year, unsigned month, unsigned day, int hour = 15,
                                int minute = 0) {
    using namespace std::chrono;
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    return duration_cast<seconds>(date.time_since_epoch()).count() + std::int64_t{hour - 8} * 3600 +
           std::int64_t{minute} * 60;
}

inline KeptStock keptStock(const std::string& code, const char* utf8Name, std::int64_t inflow,
                           float price = 10.5f, float change = -1.25f) {
    return {code, gbk(utf8Name), price, change, inflow};
}

// `count` stocks "000001", "000002", ... with inflows falling from 10亿.
inline KeptRanking numberedRanking(std::int64_t dataTime, int count) {
    KeptRanking ranking;
    ranking.dataTime = dataTime;
    for (int i = 0; i < count; ++i) {
        std::string code = std::to_string(1000000 + i + 1).substr(1);
        ranking.stocks.push_back(keptStock(code, "股票", 1000000000 - std::int64_t{i} * 1000,
                                           10.0f + static_cast<float>(i % 100) / 100.0f,
                                           static_cast<float>(i % 40) - 20.0f));
    }
    return ranking;
}

}  // namespace kestrum::testing
