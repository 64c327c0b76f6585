#include "daily/table_join.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "daily/table_text.h"

namespace kestrum {
namespace {

// Code → the first record holding it, for the merges. Keys view the records' own codes, so
// the records must not change while the index lives.
using FirstRecordByCode = std::unordered_map<std::string_view, DailyRecord*>;

FirstRecordByCode indexFirstRecords(DailyRecordTable& records) {
    FirstRecordByCode index;
    index.reserve(records.size());
    for (DailyRecord& record : records)
        index.try_emplace(record.code, &record);
    return index;
}

// Calls `apply(record, fields)` for every data line that has at least `columns` fields and
// whose code (column 2) belongs to a record. Lines and fields are views into the text.
template <std::size_t columns, typename Apply>
void mergeTable(std::string_view tableText, DailyRecordTable& records, Apply apply) {
    std::vector<std::string_view> lines;
    if (!splitTableLineViews(tableText, lines))
        return;
    const FirstRecordByCode index = indexFirstRecords(records);
    std::array<std::string_view, columns> fields;
    for (const std::string_view line : lines) {
        if (leadingLineFields(line, fields) < columns)
            continue;
        const auto found = index.find(fields[1]);
        if (found != index.end())
            apply(*found->second, fields);
    }
}

}  // namespace

void parseFundFlowTable(std::string_view fundFlowText, DailyRecordTable& fundFlowRecords) {
    std::vector<std::string_view> lines;
    if (!splitTableLineViews(fundFlowText, lines))
        return;
    fundFlowRecords.clear();
    fundFlowRecords.reserve(lines.size());
    std::array<std::string_view, kFundFlowColumns> fields;
    for (const std::string_view line : lines) {
        if (leadingLineFields(line, fields) < kFundFlowColumns)
            continue;
        DailyRecord& record = fundFlowRecords.emplace_back();
        record.code = fields[1];
        record.name = fields[2];
        record.price = textToFloat(fields[3]);
        record.change = textToFloat(fields[4]);
        record.netInflow = amountToYi(fields[5]);
    }
}

void mergePeriodStatsTable(std::string_view periodStatsText, DailyRecordTable& fundFlowRecords) {
    mergeTable<kPeriodStatsColumns>(periodStatsText, fundFlowRecords,
                                    [](DailyRecord& record, const auto& fields) {
                                        record.twentyDayChange = textToFloat(fields[9]);
                                    });
}

void mergeProfitForecastTable(std::string_view profitForecastText,
                              DailyRecordTable& fundFlowRecords) {
    mergeTable<kProfitForecastColumns>(
        profitForecastText, fundFlowRecords,
        [](DailyRecord& record, const auto& fields) { record.reportCount = textToInt(fields[7]); });
}

}  // namespace kestrum
