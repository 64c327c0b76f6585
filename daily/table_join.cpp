#include "daily/table_join.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "daily/table_text.h"

namespace kestrum {
namespace {

// Code → the first record holding it, for the merges. A code of up to seven bytes (every
// stock code) is packed with its length into one number and found in an open-addressed table;
// a longer one in a map of texts. The records must not change while the index lives.
class FirstRecordByCode {
  public:
    explicit FirstRecordByCode(DailyRecordTable& records) {
        std::size_t capacity = 16;
        while (capacity < records.size() * 2)
            capacity *= 2;
        slots_.resize(capacity);
        shift_ = 64 - static_cast<unsigned>(std::bit_width(capacity - 1));
        for (DailyRecord& record : records) {
            if (record.code.size() > kPackedBytes) {
                longCodes_.try_emplace(record.code, &record);
                continue;
            }
            Slot& slot = slotFor(packed(record.code));
            if (slot.record == nullptr)
                slot = {packed(record.code), &record};
        }
    }

    DailyRecord* find(std::string_view code) const {
        if (code.size() > kPackedBytes) {
            const auto found = longCodes_.find(code);
            return found == longCodes_.end() ? nullptr : found->second;
        }
        return slotFor(packed(code)).record;
    }

  private:
    static constexpr std::size_t kPackedBytes = 7;

    struct Slot {
        std::uint64_t key = 0;
        DailyRecord* record = nullptr;  // none: the slot is free
    };

    static std::uint64_t packed(std::string_view code) {
        std::uint64_t key = static_cast<std::uint64_t>(code.size()) << 56;
        std::memcpy(&key, code.data(), code.size());  // the low bytes; the length stays on top
        return key;
    }

    // The slot holding `key`, or the free slot where it would go.
    Slot& slotFor(std::uint64_t key) const {
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
        while (slots_[at].record != nullptr && slots_[at].key != key)
            at = (at + 1) & (slots_.size() - 1);
        return slots_[at];
    }

    mutable std::vector<Slot> slots_;
    unsigned shift_ = 0;
    std::unordered_map<std::string_view, DailyRecord*> longCodes_;
};

// Calls `apply(record, fields)` for every data line that has at least `columns` fields and
// whose code (column 2) belongs to a record. Fields are views into the text.
template <std::size_t columns, typename Apply>
void mergeTable(std::string_view tableText, const FirstRecordByCode& index,
                const Cancellation* cancellation, Apply apply) {
    if (tableText.empty())
        return;
    std::array<std::string_view, columns> fields;
    forEachDataLine(tableText, fields, cancellation, [&](std::size_t count) {
        if (count < columns)
            return;
        if (DailyRecord* record = index.find(fields[1]))
            apply(*record, fields);
    });
}

void mergePeriodStats(std::string_view text, const FirstRecordByCode& index,
                      const Cancellation* cancellation) {
    mergeTable<kPeriodStatsColumns>(text, index, cancellation,
                                    [](DailyRecord& record, const auto& fields) {
                                        record.twentyDayChange = textToFloat(fields[9]);
                                    });
}

void mergeProfitForecast(std::string_view text, const FirstRecordByCode& index,
                         const Cancellation* cancellation) {
    mergeTable<kProfitForecastColumns>(
        text, index, cancellation,
        [](DailyRecord& record, const auto& fields) { record.reportCount = textToInt(fields[7]); });
}

}  // namespace

void parseFundFlowTable(std::string_view fundFlowText, DailyRecordTable& fundFlowRecords,
                        const Cancellation* cancellation) {
    if (fundFlowText.empty())
        return;
    fundFlowRecords.clear();
    // Exported rows take a hundred bytes or more.
    fundFlowRecords.reserve(fundFlowText.size() / 100);
    std::array<std::string_view, kFundFlowColumns> fields;
    forEachDataLine(fundFlowText, fields, cancellation, [&](std::size_t count) {
        if (count < kFundFlowColumns)
            return;
        DailyRecord& record = fundFlowRecords.emplace_back();
        record.code = fields[1];
        record.name = fields[2];
        record.price = textToFloat(fields[3]);
        record.change = textToFloat(fields[4]);
        record.netInflow = amountToYi(fields[5]);
    });
}

void mergePeriodStatsTable(std::string_view periodStatsText, DailyRecordTable& fundFlowRecords,
                           const Cancellation* cancellation) {
    if (!periodStatsText.empty())
        mergePeriodStats(periodStatsText, FirstRecordByCode(fundFlowRecords), cancellation);
}

void mergeProfitForecastTable(std::string_view profitForecastText,
                              DailyRecordTable& fundFlowRecords, const Cancellation* cancellation) {
    if (!profitForecastText.empty())
        mergeProfitForecast(profitForecastText, FirstRecordByCode(fundFlowRecords), cancellation);
}

void joinTables(std::string_view fundFlowText, std::string_view periodStatsText,
                std::string_view profitForecastText, DailyRecordTable& fundFlowRecords,
                const Cancellation* cancellation) {
    parseFundFlowTable(fundFlowText, fundFlowRecords, cancellation);
    const FirstRecordByCode index(fundFlowRecords);
    mergePeriodStats(periodStatsText, index, cancellation);
    mergeProfitForecast(profitForecastText, index, cancellation);
}

}  // namespace kestrum
