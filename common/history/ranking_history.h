// The ten-day screener's memory: every successful load of the ranking, one per trading day,
// kept in a file so that a later start can show it without a network, tell which stocks are
// new in a screen, and chart one stock's inflow and price over the kept days.
//
// A trading day keeps one load: a later load of the same day (a data time that is the same
// or later) replaces it, an older one leaves it. Only the last kKeptTradingDays days stay.
// Writing a load is one transaction: a program killed meanwhile leaves the history as it was
// before that load.
//
// Used from one thread at a time. platform/sqlite holds the implementation both builds link:
//
//     std::unique_ptr<RankingHistory> history =
//         openRankingHistory(pathInFolder(layout.userDataFolder, rankingHistoryFileName()));
//     if (history) history->keep({dataTime, stocks});
//
// Texts (codes, names) are GBK like everywhere in the programs; the path is UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/history/trading_day.h"
#include "common/path_text.h"

namespace kestrum {

// The trading days a history keeps, the latest ones.
inline constexpr int kKeptTradingDays = 500;

// "Kestrum.旬.db" as GBK; it lives in the install layout's userDataFolder.
std::string rankingHistoryFileName();

// The name a damaged or foreign history file is kept under: "损坏" and the number put before
// its extension, "/a/Kestrum.旬.db" with 2 giving "/a/Kestrum.旬.损坏2.db". UTF-8 paths.
Utf8Path setAsidePath(const Utf8Path& file, int number);

// One stock of a kept ranking.
struct KeptStock {
    std::string code;  // GBK
    std::string name;  // GBK
    float price = 0;
    float tenDayChange = 0;  // percent
    std::int64_t tenDayNetInflow = 0;
};

// One load: when its data was current and its stocks, in ranking order.
struct KeptRanking {
    std::int64_t dataTime = 0;  // Unix seconds; its Beijing date is the trading day
    std::vector<KeptStock> stocks;

    TradingDay day() const { return tradingDayOf(dataTime); }
};

// A stock on one kept day.
struct StockDay {
    TradingDay day = 0;
    std::int64_t dataTime = 0;
    KeptStock stock;
};

class RankingHistory {
  public:
    virtual ~RankingHistory() = default;

    // Keeps a load, trimming the history to its last kKeptTradingDays days. A load without a
    // trading day (no data time) or without stocks is not kept. A code that comes twice is
    // kept once, at its first place. False when the load could not be written; the history
    // is then as it was.
    virtual bool keep(const KeptRanking& ranking) = 0;

    // The load kept for the latest trading day before `day`; nothing when there is none.
    // latestBefore(tradingDayOf(now) + 1) is the last kept load.
    virtual std::optional<KeptRanking> latestBefore(TradingDay day) = 0;

    // Every kept day on which the stock was in the ranking, oldest first.
    virtual std::vector<StockDay> series(std::string_view code) = 0;

    // When the file turned out damaged or foreign (at opening, or found so later), it was kept
    // under another name and a new history started: that name's path, once; empty otherwise.
    virtual Utf8Path takeSetAsideFile() = 0;
};

// Opens the history in the file, creating the file and its folder when missing. A file that
// is not a history of these programs (damaged, or another program's) is set aside, see
// takeSetAsideFile(). Null when no history can be had there (the folder cannot be made or
// written, another program holds the file).
std::unique_ptr<RankingHistory> openRankingHistory(const Utf8Path& file);

}  // namespace kestrum
