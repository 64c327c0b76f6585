// The daily screener's three exported tables, joined and screened as one computation does.
// Input: the fund-flow table, then (each after the marker line) the period-statistics and
// the profit-forecast tables; the input's length picks the chosen range.
//
// Beyond not crashing: the result holds only screened stocks of the fund-flow table, in
// order of twenty-day change; lines and fields found eight bytes at a time are those that
// stepping character by character finds; numbers read on the short way read as the full
// rules read them.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/gbk_text.h"
#include "common/number_text.h"
#include "daily/computation.h"
#include "daily/table_text.h"
#include "fuzz/fuzz_parts.h"

using namespace kestrum;

namespace {

// The amount rule in its plainest form: the first unit found with character stepping is
// removed; 万 amounts are rounded to six digits and cut on their text.
float amountByTheRule(std::string_view text) {
    static const std::string yi = gbk("亿");
    static const std::string wan = gbk("万");
    std::string rest(text);
    if (const int at = findText(rest, yi); at > 0) {
        rest.erase(static_cast<std::size_t>(at - 1), yi.size());
        return textToSingle(rest);
    }
    if (const int at = findText(rest, wan); at > 0) {
        rest.erase(static_cast<std::size_t>(at - 1), wan.size());
        const auto q = static_cast<float>(static_cast<double>(textToSingle(rest)) / 10000.0);
        const double rounded = roundToSixSignificantDigits(q);
        if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e6)
            return static_cast<float>(rounded);
        if (std::fabs(rounded) < 0.0001)
            return std::signbit(rounded) ? -0.0f : 0.0f;
        return textToSingle(truncateDecimals(doubleToText(rounded), 2));
    }
    return 0;
}

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Every line of the text, scanned for up to 12 fields, against lineBoundsAt and
// leadingLineFields of that line.
void checkLineScan(std::string_view text) {
    std::string_view fields[12];
    std::string_view expected[12];
    for (std::size_t start = 0; start < text.size();) {
        const LineBounds bounds = lineBoundsAt(text, start);
        const LineBounds found = tableLineAt(text, start);
        FUZZ_CHECK(found.end == bounds.end && found.next == bounds.next);
        const std::string_view line = text.substr(start, bounds.end - start);
        for (const std::size_t wanted :
             {std::size_t{0}, std::size_t{3}, std::size_t{6}, std::size_t{12}}) {
            const ScannedLine scanned = scanLineFields(text, start, std::span(fields, wanted));
            const std::size_t count = leadingLineFields(line, std::span(expected, wanted));
            FUZZ_CHECK(scanned.bounds.end == bounds.end && scanned.bounds.next == bounds.next);
            FUZZ_CHECK(scanned.fieldCount == count);
            for (std::size_t k = 0; k < count; ++k)
                FUZZ_CHECK(fields[k] == expected[k]);
        }
        start = bounds.next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::fuzzParts(data, size, 3);
    ComputationInput input;
    input.fundFlowText = std::string(parts[0]);
    input.periodStatsText = std::string(parts[1]);
    input.profitForecastText = std::string(parts[2]);
    const TwentyDayRange ranges[] = {TwentyDayRange::None, TwentyDayRange::AtMostZero,
                                     TwentyDayRange::ZeroToTwenty, TwentyDayRange::AboveTwenty};
    input.range = ranges[size % 4];

    for (const std::string_view part : parts)
        checkLineScan(part);
    std::vector<std::string> lines;
    splitTableLines(parts[0], lines);
    for (const std::string& line : lines)
        for (const std::string& field : splitLineFields(line)) {
            FUZZ_CHECK(sameBits(amountToYi(field), amountByTheRule(field)));
            FUZZ_CHECK(sameBits(textToFloat(field), textToSingle(field)));
            FUZZ_CHECK(textToInt(field) == textToInt32(field));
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
