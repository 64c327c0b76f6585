/*
 * Tests the text helpers the table parsers build on: splitting text into data lines, splitting a
 * line into space-separated fields, reading amounts in 亿 or 万 units, and reading percent and count
 * fields. Two fast paths are checked against reference rules on the sample tables and on crafted
 * inputs. The word-at-a-time line scan is compared with lineBoundsAt plus leadingLineFields, and
 * textToFloat and textToInt are compared with textToSingle and textToInt32. Floats are compared
 * bit for bit, so the sign of zero and infinities must match too.
 */
#include "daily/table_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/number_text.h"
#include "support/example_tables.h"

namespace kestrum {
namespace {

using Texts = std::vector<std::string>;

// The first line is always dropped as the heading, and blank lines vanish. CR, LF and CR LF each
// end a line, so CR CR LF is a line end plus a blank line, and LF CR is two line ends.
TEST(SplitTableLines, DropsTheHeadingAndEmptyLines) {
    struct Case {
        const char* name;
        std::string text;
        bool anyPieces;
        Texts lines;
    };
    const Case cases[] = {
        {"heading and rows", "head\r\nrow1\r\nrow2\r\n", true, {"row1", "row2"}},
        {"blank lines skipped", "head\r\n\r\nrow1\r\n\r\n\r\nrow2", true, {"row1", "row2"}},
        {"no heading loses the first row", "row1\r\nrow2\r\n", true, {"row2"}},
        {"heading only", "head\r\n", true, {}},
        {"LF-only lines", "head\nrow1\nrow2\n", true, {"row1", "row2"}},
        {"CR-only lines", "head\rrow1\rrow2", true, {"row1", "row2"}},
        {"mixed line ends", "head\nrow1\r\nrow2\rrow3", true, {"row1", "row2", "row3"}},
        {"CR CR LF from the clipboard is a blank line", "head\r\r\nrow", true, {"row"}},
        {"LF CR is two line ends", "head\n\rrow", true, {"row"}},
        {"heading ended by CR only", "head\r", true, {}},
        {"line ends only", "\r\n\n\r", true, {}},
        {"empty text", "", false, {}},
    };
    for (const Case& c : cases) {
        // Seeds a marker to show that the output is replaced when there are pieces, and left
        // exactly as it was for empty text.
        Texts lines{"untouched"};
        EXPECT_EQ(splitTableLines(c.text, lines), c.anyPieces) << c.name;
        EXPECT_EQ(lines, c.anyPieces ? c.lines : Texts{"untouched"}) << c.name;
    }
}

TEST(SplitLineFields, SplitsAtRunsOfSpacesOnly) {
    struct Case {
        const char* name;
        std::string line;
        Texts fields;
    };
    // Only the ASCII space separates fields. Tabs, a trailing CR and the two-byte ideographic
    // space stay inside a field, and leading, trailing or repeated spaces give no empty fields.
    const Case cases[] = {
        {"single spaces", "1 600000 name", {"1", "600000", "name"}},
        {"runs and ends", "  1   600000  ", {"1", "600000"}},
        {"tab is no separator", "1\t600000 x", {"1\t600000", "x"}},
        {"trailing CR stays on the last field", "1 2\r", {"1", "2\r"}},
        {"only spaces", "   ", {}},
        {"name with a space shifts columns",
         "1 600000 ST name 7.5",
         {"1", "600000", "ST", "name", "7.5"}},
        {"ideographic space is no separator",
         "a\xA1\xA1"
         "b c",
         {"a\xA1\xA1"
          "b",
          "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitLineFields(c.line), c.fields) << c.name;
}

TEST(RemoveEmptyItems, KeepsTheOrderOfTheRest) {
    // Empty items in runs and at both ends are removed in place.
    Texts items{"", "a", "", "", "b", ""};
    removeEmptyItems(items);
    EXPECT_EQ(items, (Texts{"a", "b"}));
}

TEST(AmountToYi, ReadsTheUnit) {
    struct Case {
        std::string text;
        float expected;
    };
    // 亿 amounts read as written. 万 amounts are divided by 10000 and cut to two decimals: 5678.9万
    // gives 0.56789, cut to 0.56. 12345678901万 gives 1234567.8901, which six significant digits
    // make 1234570. Full-width digits read like ASCII, and text with no unit, no digits or a
    // double minus gives 0.
    const Case cases[] = {
        {gbk("1.23亿"), 1.23f},
        {gbk("1.2亿元"), 1.2f},
        {gbk("-2亿"), -2.0f},
        {gbk("5678.9万"), 0.56f},
        {gbk("-987.6万"), -0.09f},
        {gbk("-321.5万"), -0.03f},
        {gbk("2900万"), 0.29f},  // a binary cut would give 0.28
        {gbk("0.5万"), 0.0f},
        {gbk("12345678901万"), 1234570.0f},
        {gbk("１２.５亿"), 12.5f},
        {gbk("亿"), 0.0f},
        {"-", 0.0f},
        {"--5", 0.0f},
        {"1.05", 0.0f},
        {"", 0.0f},
        {gbk("--5亿"), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amountToYi(c.text), c.expected) << gbkToUtf8(c.text);
}

// -12万 is -0.0012, which cuts to zero but keeps its minus sign.
TEST(AmountToYi, SmallNegativeTenThousandsGiveNegativeZero) {
    const float value = amountToYi(gbk("-12万"));
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(std::signbit(value));
    EXPECT_TRUE(std::signbit(amountToYi(gbk("-0.5万"))));
}

// 万 amounts are cut on their decimal digits. The cut is computed on numbers; it must give
// what cutting the text of the six-digit quotient gives, for amounts of every size.
TEST(AmountToYi, TenThousandsAreCutLikeTheirText) {
    const std::string wan = gbk("万");
    // Reference path: divide as a double, narrow to float, round to six significant digits, then
    // cut the decimal text to two places. Results of magnitude 1e6 or more, or that are not
    // finite, skip the cut, and results below 0.0001 become a signed zero.
    auto byText = [](float amount) {
        const auto quotient = static_cast<float>(static_cast<double>(amount) / 10000.0);
        const double rounded = roundToSixSignificantDigits(quotient);
        if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e6)
            return static_cast<float>(rounded);
        if (std::fabs(rounded) < 0.0001)
            return std::signbit(rounded) ? -0.0f : 0.0f;
        return textToSingle(truncateDecimals(doubleToText(rounded), 2));
    };
    // A fixed-seed linear congruential generator makes the same 300000 amounts on every run. Each
    // magnitude scales them from 0 up to just under 10 to the power magnitude + 3.
    std::uint32_t state = 12345;
    for (int magnitude = -2; magnitude <= 12; ++magnitude) {
        for (int i = 0; i < 20000; ++i) {
            state = state * 1664525u + 1013904223u;
            const double unit = std::pow(10.0, magnitude);
            double amount = static_cast<double>(state % 1000000) / 1000.0 * unit;
            if (i % 3 == 0)
                amount = std::round(amount * 100) / 100;  // two decimals, as tables write them
            // The top bit of the state picks the sign, so about half of the amounts are negative.
            if (state & 0x80000000u)
                amount = -amount;
            const std::string text = doubleToText(amount) + wan;
            // The expected value starts from the float that the amount's text reads as.
            const float expected = byText(textToSingle(doubleToText(amount)));
            const float actual = amountToYi(text);
            // Comparing bits also tells -0 from 0.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
                << text.substr(0, text.size() - wan.size());
        }
    }
}

// Overflowing exponents give infinity in both units rather than failing the read.
TEST(AmountToYi, HugeAmountsDoNotBreakTheReading) {
    EXPECT_TRUE(std::isinf(amountToYi(gbk("1e400亿"))));
    EXPECT_TRUE(std::isinf(amountToYi(gbk("1e400万"))));
}

TEST(TableNumbers, PercentAndCountFields) {
    // A trailing percent sign is ignored, a dash reads as 0, full-width digits read like ASCII,
    // and a count of 7.9 gives 7.
    EXPECT_EQ(textToFloat("12.5%"), 12.5f);
    EXPECT_EQ(textToFloat("-"), 0.0f);
    EXPECT_EQ(textToFloat(gbk("１２.５")), 12.5f);
    EXPECT_EQ(textToInt("7.9"), 7);
    EXPECT_EQ(textToInt("-"), 0);
}

// The word-at-a-time scan finds the same line ends and fields as stepping character by
// character (lineBoundsAt, then leadingLineFields of the line), also where a byte from 0x80 up
// takes the space, CR or LF after it as its second byte.
TEST(ScanLineFields, MatchesTheCharacterRules) {
    using namespace std::string_literals;
    // Cases include a byte of 0x80 or above followed by a space, CR or LF, runs of such bytes of
    // even and odd length, one as the very last byte, space runs longer than a word, tabs, blank
    // lines and empty text.
    const std::string cases[] = {
        readExampleTable("资金流向.txt"),
        readExampleTable("阶段统计.txt"),
        "head\r\n1  600000 " + gbk("浦发银行") + "  7.50 1.20 " + gbk("1.05亿") + "\r\n\r\n",
        "h\r\na\xB0 b\r\n\xB0\xA1\xB0 c d\r\n"s,     // a lead takes the space after it
        "h\r\n\xB0\rx y\r\n\xB0\xA1\r\nz\xB0\n\n"s,  // ... and a CR or LF
        "h\n\x81\x81\x81\x81 \x81\x81\x81 a\r"s,     // even and odd runs
        "h\r\nlast line without end \xB0"s,          // a lead as the very last byte
        "h\r\n" + std::string(40, ' ') + "x" + std::string(17, ' ') + "y\r\n",
        "\r\n\r\n  \r\n\t1\t2 3\r\r\n"s,
        "\xB0"s,
        "",
    };
    // Twelve slots let every field budget from 0 to 12 be tried, including budgets larger than a
    // line's field count.
    std::string_view fields[12];
    std::string_view expectedFields[12];
    for (const std::string& text : cases) {
        // Steps from line start to line start as the reference finds them, so every line, blank
        // ones included, is checked on its own.
        for (std::size_t start = 0; start < text.size();) {
            const LineBounds expected = lineBoundsAt(text, start);
            const LineBounds found = tableLineAt(text, start);
            ASSERT_EQ(found.end, expected.end) << start;
            ASSERT_EQ(found.next, expected.next) << start;
            const std::string_view line =
                std::string_view(text).substr(start, expected.end - start);
            // For each budget, both readers must return the same number of fields and the same
            // views. The scan must also report the full line bounds when it stops collecting
            // fields early.
            for (std::size_t wanted = 0; wanted <= 12; ++wanted) {
                const ScannedLine scanned = scanLineFields(text, start, std::span(fields, wanted));
                const std::size_t count =
                    leadingLineFields(line, std::span(expectedFields, wanted));
                ASSERT_EQ(scanned.bounds.end, expected.end) << start << " " << wanted;
                ASSERT_EQ(scanned.bounds.next, expected.next) << start << " " << wanted;
                ASSERT_EQ(scanned.fieldCount, count) << start << " " << wanted;
                for (std::size_t k = 0; k < count; ++k)
                    ASSERT_EQ(fields[k], expectedFields[k]) << start << " " << wanted << " " << k;
            }
            start = expected.next;
        }
    }
}

// The plain numbers of a table are read without the full rules; every field of the
// whole-market tables, and numbers written in odd ways, read as the full rules read them.
TEST(TableNumbers, PlainNumbersReadAsTheFullRulesRead) {
    // Hand-picked forms: signs, bare or doubled decimal points, exponents, trailing letters,
    // leading zeros, values past the 32-bit limits, full-width digits and point, a leading tab,
    // empty text and 400-digit numbers.
    std::vector<std::string> fields = {"7.50",
                                       "-0.11%",
                                       "+3",
                                       "-0",
                                       ".5",
                                       "5.",
                                       "1.2.3",
                                       "1e5",
                                       "1E-3",
                                       "12abc",
                                       "007",
                                       "99999999999999999999999",
                                       "2147483647",
                                       "2147483648",
                                       "-2147483649",
                                       "123456789",
                                       "1234567890",
                                       gbk("１２"),
                                       "1" + gbk("２"),
                                       "1" + gbk("．") + "5",
                                       "\t1",
                                       "--5",
                                       "",
                                       "0." + std::string(400, '0') + "1",
                                       "1" + std::string(400, '0')};
    // Adds every field of the three sample tables, so the real data is covered as well.
    for (const char* table : {"资金流向.txt", "阶段统计.txt", "盈利预测.txt"}) {
        std::vector<std::string> lines;
        splitTableLines(readExampleTable(table), lines);
        for (const std::string& line : lines)
            for (std::string& field : splitLineFields(line))
                fields.push_back(std::move(field));
    }
    for (const std::string& field : fields) {
        // Floats must agree bit for bit, and ints exactly, including at and past the 32-bit
        // limits.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(textToFloat(field)),
                  std::bit_cast<std::uint32_t>(textToSingle(field)))
            << field;
        ASSERT_EQ(textToInt(field), textToInt32(field)) << field;
    }
}

}  // namespace
}  // namespace kestrum
