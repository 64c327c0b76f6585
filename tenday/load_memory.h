// What the ranking history adds to a quote load of kestrum_xun: a successful load is kept;
// when nothing came, the last kept load is shown in its place; and the load kept for the
// trading day before the one shown is fetched, to tell which screened stocks are new.
#pragma once

#include <optional>
#include <string>

#include "common/history/ranking_history.h"
#include "tenday/quote_list.h"
#include "tenday/tenday_record.h"

namespace kestrum::tenday {

// A kept load as the program's records, and back.
TenDayRecords recordsOf(const KeptRanking& ranking);
KeptRanking keptRankingOf(std::int64_t dataTime, const TenDayRecords& records);

// The records of a trading day other than the one shown.
struct KeptDay {
    TradingDay day = 0;
    TenDayRecords records;
};

struct LoadMemory {
    bool keepFailed = false;  // a complete load could not be written
    // Nothing came: the last kept load, shown in the load's place.
    std::optional<KeptRanking> shownInstead;
    // The load kept for the latest trading day before the day of the list shown.
    std::optional<KeptDay> previousDay;
    // A damaged or foreign history file was set aside (its new path), to be told once.
    Utf8Path setAside;
};

// After a load that brought `loaded`: keeps a load that finished with stocks and a data time,
// or finds the last kept load when nothing came (the load failed, or the answer held no
// ranking); then the day before. Runs on the load's
// worker; a load cancelled by the window's closing is left alone. Without a history, nothing.
LoadMemory rememberLoad(RankingHistory* history, const QuoteLoadResult& result,
                        const TenDayRecords& loaded);

// The status line's text (GBK) for what the list shows after the load: the load's own status,
// or, for a kept load shown in its place, why nothing came and when the shown one was saved
// with its count ("未能载入行情：无法连接行情服务器；显示 12-11 15:00 保存的行情，共5234只"),
// followed by what happened to the history file, if anything did.
std::string statusWithMemory(const QuoteLoadResult& result, std::size_t loadedRecords,
                             const LoadMemory& memory);

}  // namespace kestrum::tenday
