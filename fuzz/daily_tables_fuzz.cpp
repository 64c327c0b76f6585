// The daily screener's three exported tables, joined and screened as one computation does.
// Input: the fund-flow table, then (each after the marker line) the period-statistics and
// the profit-forecast tables; the input's length picks the chosen range.
//
// Beyond not crashing: the result holds only screened stocks of the fund-flow table, in
// order of twenty-day change.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "daily/computation.h"
#include "daily/table_text.h"
#include "fuzz/fuzz_parts.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::fuzzParts(data, size, 3);
    ComputationInput input;
    input.fundFlowText = std::string(parts[0]);
    input.periodStatsText = std::string(parts[1]);
    input.profitForecastText = std::string(parts[2]);
    const TwentyDayRange ranges[] = {TwentyDayRange::None, TwentyDayRange::AtMostZero,
                                     TwentyDayRange::ZeroToTwenty, TwentyDayRange::AboveTwenty};
    input.range = ranges[size % 4];

    std::vector<std::string> lines;
    splitTableLines(parts[0], lines);
    for (const std::string& line : lines)
        for (const std::string& field : splitLineFields(line)) {
            amountToYi(field);
            textToFloat(field);
            textToInt(field);
        }

    const ComputationOutcome outcome = computeOutcome(input);
    FUZZ_CHECK(outcome.resultRecords.size() <= outcome.fundFlowRecords.size());
    FUZZ_CHECK(outcome.screened || outcome.resultRecords.empty());
    bool anyNan = false;
    for (const DailyRecord& record : outcome.resultRecords) {
        FUZZ_CHECK(record.netInflow > 0.5f);
        anyNan = anyNan || std::isnan(record.twentyDayChange);
    }
    for (std::size_t i = 1; i < outcome.resultRecords.size() && !anyNan; ++i)
        FUZZ_CHECK(outcome.resultRecords[i - 1].twentyDayChange <=
                   outcome.resultRecords[i].twentyDayChange);
    return 0;
}
