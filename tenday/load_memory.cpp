/*
 * Connects each quote load with the ranking history. It converts between kept rankings and the
 * program's records, and after a load decides whether to keep it or show the last kept one in its
 * place. It fetches the previous trading day's ranking and composes the status line. rememberLoad
 * runs first and fills a LoadMemory; statusWithMemory then reads that memory with the load result.
 */
#include "tenday/load_memory.h"

#include <limits>

#include "common/charset.h"
#include "common/number_text.h"
#include "tenday/quote_load_status.h"

namespace kestrum::tenday {
namespace {

// Beyond any kept day: latestBefore gives the last one.
constexpr TradingDay kAfterEveryDay = std::numeric_limits<TradingDay>::max();

// The file's name (without its folder), as the status line shows it.
std::string fileNameText(const Utf8Path& path) {
    // A path without a separator is shown whole.
    const std::size_t separator = path.rfind(kPathSeparator);
    return utf8ToGbk(separator == Utf8Path::npos ? path : path.substr(separator + 1));
}

}  // namespace

TenDayRecords recordsOf(const KeptRanking& ranking) {
    TenDayRecords records;
    records.reserve(ranking.stocks.size());
    for (const KeptStock& stock : ranking.stocks)
        records.push_back(
            {stock.code, stock.name, stock.price, stock.tenDayChange, stock.tenDayNetInflow});
    return records;
}

KeptRanking keptRankingOf(std::int64_t dataTime, const TenDayRecords& records) {
    KeptRanking ranking;
    ranking.dataTime = dataTime;
    ranking.stocks.reserve(records.size());
    for (const TenDayRecord& record : records)
        ranking.stocks.push_back(
            {record.code, record.name, record.price, record.tenDayChange, record.tenDayNetInflow});
    return ranking;
}

LoadMemory rememberLoad(RankingHistory* history, const QuoteLoadResult& result,
                        const TenDayRecords& loaded) {
    LoadMemory memory;
    // With no history, or a cancelled load, the memory stays empty: nothing is kept, shown
    // instead, or set aside.
    if (history == nullptr || result.ending == QuoteLoadResult::Ending::Cancelled)
        return memory;
    TradingDay shownDay = tradingDayOf(result.dataTime);
    // A finished load that read rows but gave no records does not count as nothing came, so no
    // kept load replaces it.
    const bool nothingCame =
        loaded.empty() &&
        (result.ending != QuoteLoadResult::Ending::Finished || result.rowsRead == 0);
    if (nothingCame) {
        // With nothing kept at all, shownDay becomes 0 and no previous day is looked up.
        memory.shownInstead = history->latestBefore(kAfterEveryDay);
        shownDay = memory.shownInstead ? memory.shownInstead->day() : 0;
    } else if (isWholeRanking(result) && !loaded.empty() && shownDay != 0) {
        memory.keepFailed = !history->keep(keptRankingOf(result.dataTime, loaded));
    }
    if (shownDay != 0) {
        // The previous day is counted from the day shown, which is the kept load's day when one
        // stands in.
        if (std::optional<KeptRanking> previous = history->latestBefore(shownDay))
            memory.previousDay = KeptDay{previous->day(), recordsOf(*previous)};
    }
    memory.setAside = history->takeSetAsideFile();
    return memory;
}

std::string statusWithMemory(const QuoteLoadResult& result, std::size_t loadedRecords,
                             const LoadMemory& memory) {
    std::string text;
    if (memory.shownInstead) {
        // When a kept load stands in, the load's own status is given a count of 0. The kept load's
        // save time and stock count follow it.
        text = quoteLoadStatusText(result, 0) + gbk("；显示 ") +
               beijingTimeText(memory.shownInstead->dataTime) + gbk(" 保存的行情，共") +
               int64ToText(static_cast<std::int64_t>(memory.shownInstead->stocks.size())) +
               gbk("只");
    } else {
        text = quoteLoadStatusText(result, loadedRecords);
    }
    if (!memory.setAside.empty())
        text += gbk("；行情历史文件已损坏，另存为") + fileNameText(memory.setAside);
    if (memory.keepFailed)
        text += gbk("；行情未能存入历史");
    return text;
}

}  // namespace kestrum::tenday
