// Number texts: numbers written the way the lists show them and numbers read out of texts.
// Input: the numbers to write, then a text to read.
//
// Beyond not crashing: what each writer writes reads back, to the precision the writer
// keeps; formatAmount in particular gives back the amount with its decimals cut.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "common/charset.h"
#include "common/number_text.h"
#include "fuzz/fuzz_parts.h"

using namespace kestrum;

namespace {

bool closeTo(double read, double written, double relative) {
    return std::fabs(read - written) <= relative * std::fabs(written);
}

void amountReadsBack(std::int64_t amount) {
    static const std::string tenThousand = gbk("万");
    static const std::string hundredMillion = gbk("亿");
    const std::string text = formatAmount(amount);
    FUZZ_CHECK(!text.empty());
    FUZZ_CHECK((text.front() == '-') == (amount < 0));
    double unit = 1;
    std::string digits = text.substr(amount < 0 ? 1 : 0);
    for (const auto& [name, size] : {std::pair(tenThousand, 1e4), std::pair(hundredMillion, 1e8)}) {
        if (digits.size() > name.size() && digits.ends_with(name)) {
            digits.resize(digits.size() - name.size());
            unit = size;
        }
    }
    FUZZ_CHECK(digits.find_first_not_of("0123456789.") == std::string::npos);
    const std::size_t point = digits.find('.');
    FUZZ_CHECK(point == std::string::npos || digits.size() - point - 1 <= 2);
    const double magnitude = std::fabs(static_cast<double>(amount));
    const double read = textToDouble(digits) * unit;
    // Cut, never rounded: at most one hundredth of the unit below; "%.13g" may add a last
    // rounding of its own.
    const double slack = magnitude * 1e-12 + 1e-9;
    FUZZ_CHECK(read <= magnitude + slack);
    FUZZ_CHECK(read >= magnitude - unit / 100 - slack);
    if (unit == 1)
        FUZZ_CHECK(read == magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto amount = input.ConsumeIntegral<std::int64_t>();
    const auto whole = input.ConsumeIntegral<std::int32_t>();
    const auto single = input.ConsumeFloatingPoint<float>();
    const auto number = input.ConsumeFloatingPoint<double>();
    const auto places = input.ConsumeIntegralInRange<std::int32_t>(-3, 12);
    const std::string text = input.ConsumeRemainingBytesAsString();

    amountReadsBack(amount);
    for (std::int64_t edge : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-10000},
                              std::int64_t{99999999}, std::int64_t{100000000}})
        amountReadsBack(edge);

    FUZZ_CHECK(textToInt32(int32ToText(whole)) == whole);
    FUZZ_CHECK(textToInt64(int64ToText(amount)) == amount);
    if (std::isfinite(single)) {
        const double rounded = roundToSixSignificantDigits(single);
        FUZZ_CHECK(closeTo(textToDouble(singleToText(single)), rounded, 1e-12));
        FUZZ_CHECK(closeTo(rounded, single, 1e-5));
    }
    if (std::isfinite(number))
        FUZZ_CHECK(closeTo(textToDouble(doubleToText(number)), number, 1e-12));

    textToInt32(text);
    textToInt64(text);
    const double read = textToDouble(text);
    const float readSingle = textToSingle(text);
    if (std::isfinite(read) && std::fabs(read) <= std::numeric_limits<float>::max())
        FUZZ_CHECK(readSingle == static_cast<float>(read));
    const std::string cut = truncateDecimals(text, places);
    FUZZ_CHECK(text.compare(0, cut.size(), cut) == 0);
    return 0;
}
