/*
 * Tests that parseFundFlowTable turns GBK fund-flow text into one DailyRecord per data line, and
 * that mergePeriodStatsTable and mergeProfitForecastTable then fill the twenty-day change and
 * report count of records already parsed, matched by code. Every text is built from the heading
 * constants and the row helpers below, so each value always lands in the column its helper puts it
 * in. The fund-flow table has to be parsed first, because the merges only write into records that
 * already exist. LF, CR, CR LF and CR CR LF line ends are all expected to give the same records.
 */
#include "daily/table_join.h"

#include <gtest/gtest.h>

#include <string>

#include "common/charset.h"
#include "common/gbk_text.h"

namespace kestrum {
namespace {

// The parsers drop the first line of each table unread, as the case without a heading shows. These
// strings only fill that slot, and the letters stand in for columns the tests never read.
const std::string kFundFlowHeading = gbk("序号 代码 名称 最新价 涨幅 主力净流入\r\n");
const std::string kPeriodHeading = gbk("序号 代码 名称 a b c d e f 二十日涨跌幅\r\n");
const std::string kForecastHeading = gbk("序号 代码 名称 a b c d 研报数\r\n");

// Builds one fund-flow line: sequence number, code, name, price 7.50, change 1.20, then the
// inflow. A name containing a space moves every later field one column to the right.
std::string fundFlowRow(const std::string& code, const std::string& inflow,
                        const std::string& name = gbk("浦发银行")) {
    return "1 " + code + " " + name + " 7.50 1.20 " + inflow + "\r\n";
}
// The twenty-day change is field index 9, after the name and six zero filler columns.
std::string periodRow(const std::string& code, const std::string& twentyDay) {
    return "1 " + code + " n 0 0 0 0 0 0 " + twentyDay + "\r\n";
}
// The report count is field index 7, after the name and four zero filler columns.
std::string forecastRow(const std::string& code, const std::string& reports) {
    return "1 " + code + " n 0 0 0 0 " + reports + "\r\n";
}

// Each call parses into a fresh table, so no case sees records left over from an earlier one.
DailyRecordTable parsed(const std::string& fundFlowText) {
    DailyRecordTable records;
    parseFundFlowTable(fundFlowText, records);
    return records;
}

TEST(ParseFundFlowTable, ReadsOneRecordPerDataLine) {
    const DailyRecordTable records =
        parsed(kFundFlowHeading + fundFlowRow("600000", gbk("1.05亿")));
    ASSERT_EQ(records.size(), 1u);
    // 1.05亿 reads as 1.05. The two trailing zeros are the fields that only the merges fill.
    const DailyRecord expected{"600000", gbk("浦发银行"), 7.5f, 1.2f, 1.05f, 0, 0};
    EXPECT_EQ(records[0], expected);
}

TEST(ParseFundFlowTable, LinesAndFields) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> codes;
    };
    const std::string row1 = fundFlowRow("600000", gbk("1亿"));
    const std::string row2 = fundFlowRow("000001", gbk("2亿"));
    // Blank lines, short lines and binary junk are skipped rather than failing the parse. A code
    // is kept exactly as written, letters included.
    const Case cases[] = {
        {"blank lines and runs of spaces",
         kFundFlowHeading + "\r\n" + "  1   600000  n   7.5 1.2    " + gbk("1亿") + "  \r\n\r\n" +
             row2,
         {"600000", "000001"}},
        {"no heading loses the first row", row1 + row2, {"000001"}},
        {"short line skipped", kFundFlowHeading + "1 600000 n 7.5\r\n" + row2, {"000001"}},
        {"blank line of CR CR LF skipped", kFundFlowHeading + "\r\r\n" + row2, {"000001"}},
        {"name with a space shifts columns",
         kFundFlowHeading + fundFlowRow("600000", gbk("1亿"), "ST X"),
         {"600000"}},
        {"codes with letters kept", kFundFlowHeading + fundFlowRow("A1b2", gbk("1亿")), {"A1b2"}},
        {"binary bytes", kFundFlowHeading + std::string("\xFF\x00\x80\r\n", 5) + row2, {"000001"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> codes;
        for (const DailyRecord& record : parsed(c.text))
            codes.push_back(record.code);
        EXPECT_EQ(codes, c.codes) << c.name;
    }
    // A name with a space: the price column holds the second half of the name.
    const DailyRecord shifted =
        parsed(kFundFlowHeading + fundFlowRow("600000", gbk("1亿"), "ST X"))[0];
    EXPECT_EQ(shifted.name, "ST");
    EXPECT_EQ(shifted.price, 0.0f);
    EXPECT_EQ(shifted.change, 7.5f);
}

TEST(ParseFundFlowTable, FieldValues) {
    struct Case {
        const char* name;
        std::string inflow;
        float netInflow;
    };
    // -321.5万 is -0.03215亿, which is cut rather than rounded to -0.03. A lone minus reads as 0,
    // and an exponent beyond float range gives infinity.
    const Case cases[] = {
        {"yi", gbk("1.05亿"), 1.05f},
        {"wan", gbk("-321.5万"), -0.03f},
        {"lone minus", "-", 0.0f},
        {"huge exponent", gbk("1e400亿"), std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(kFundFlowHeading + fundFlowRow("600000", c.inflow))[0].netInflow,
                  c.netInflow)
            << c.name;
    // Dash placeholders in the price and change columns read as 0.
    const DailyRecord dashes =
        parsed(kFundFlowHeading + "1 600000 n - -- " + gbk("1亿") + "\r\n")[0];
    EXPECT_EQ(dashes.price, 0.0f);
    EXPECT_EQ(dashes.change, 0.0f);
}

// Empty text leaves the existing records alone, while a heading with no rows replaces them with an
// empty table.
TEST(ParseFundFlowTable, EmptyTextKeepsTheRecords) {
    DailyRecordTable records = parsed(kFundFlowHeading + fundFlowRow("600000", gbk("1亿")));
    parseFundFlowTable("", records);
    EXPECT_EQ(records.size(), 1u);
    parseFundFlowTable(kFundFlowHeading, records);
    EXPECT_TRUE(records.empty());
}

TEST(MergeTables, FirstRecordReceivesAndLaterRowWins) {
    DailyRecordTable records =
        parsed(kFundFlowHeading + fundFlowRow("600000", gbk("1亿")) +
               fundFlowRow("000001", gbk("1亿")) + fundFlowRow("600000", gbk("2亿")));
    // The period rows are 600000 twice (3.5% and then 12.5%), the unknown code 999999, and 000001
    // with too few fields to reach index 9.
    mergePeriodStatsTable(kPeriodHeading + periodRow("600000", "3.5%") + periodRow("999999", "50") +
                              periodRow("600000", "12.5%") + "1 000001 too short\r\n",
                          records);
    // The forecast row for 600000 comes after the one for 000001, so matching does not depend on
    // row order. The count 7.9 is cut to 7.
    mergeProfitForecastTable(
        kForecastHeading + forecastRow("000001", "7.9") + forecastRow("600000", "3"), records);
    EXPECT_EQ(records[0].twentyDayChange, 12.5f);  // the second row of 600000 stays
    EXPECT_EQ(records[0].reportCount, 3);
    EXPECT_EQ(records[1].twentyDayChange, 0.0f);  // its only row was too short
    EXPECT_EQ(records[1].reportCount, 7);
    EXPECT_EQ(records[2].twentyDayChange, 0.0f);  // only the first record of a code receives
    EXPECT_EQ(records[2].reportCount, 0);
}

// Codes match only byte for byte, so a difference in letter case is no match.
TEST(MergeTables, CodesCompareByteForByte) {
    DailyRecordTable records = parsed(kFundFlowHeading + fundFlowRow("sh600000", gbk("1亿")));
    mergePeriodStatsTable(kPeriodHeading + periodRow("SH600000", "5"), records);
    EXPECT_EQ(records[0].twentyDayChange, 0.0f);
    mergePeriodStatsTable(kPeriodHeading + periodRow("sh600000", "5"), records);
    EXPECT_EQ(records[0].twentyDayChange, 5.0f);
}

// Editors and other platforms save tables with LF or CR alone; every line end reads alike, in
// all three tables.
TEST(ParseTables, LineEndsReadAlike) {
    // Two fund-flow rows, two period rows (the second one a plain number without %), and one
    // forecast row for the second code.
    const std::string flow = kFundFlowHeading + fundFlowRow("600000", gbk("1.05亿")) +
                             fundFlowRow("000001", gbk("2亿"), gbk("平安银行"));
    const std::string period =
        kPeriodHeading + periodRow("600000", "4.5%") + periodRow("000001", "-3");
    const std::string forecast = kForecastHeading + forecastRow("000001", "6");
    // Runs the whole join in the order it needs: parse, then the period merge, then the forecast
    // merge.
    const auto joined = [](const std::string& flowText, const std::string& periodText,
                           const std::string& forecastText) {
        DailyRecordTable records = parsed(flowText);
        mergePeriodStatsTable(periodText, records);
        mergeProfitForecastTable(forecastText, records);
        return records;
    };
    // The CR LF join is the reference result, and the ASSERTs confirm that both merges reached
    // their records before the variants are compared with it.
    const DailyRecordTable expected = joined(flow, period, forecast);
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(expected[0].twentyDayChange, 4.5f);
    ASSERT_EQ(expected[1].reportCount, 6);

    struct Case {
        const char* name;
        const char* lineEnd;
    };
    const Case cases[] = {
        {"LF", "\n"},
        {"CR", "\r"},
        {"CR CR LF (CR LF text from the clipboard)", "\r\r\n"},
        {"LF LF (blank lines between)", "\n\n"},
        {"CR LF LF", "\r\n\n"},
    };
    // Every CR LF of the three texts is swapped for the case's line end, so each case must
    // reproduce the reference exactly.
    for (const Case& c : cases) {
        const auto with = [&c](const std::string& text) {
            return replaceAll(text, "\r\n", c.lineEnd);
        };
        EXPECT_EQ(joined(with(flow), with(period), with(forecast)), expected) << c.name;
        // The last line without any line end is read too.
        std::string unended = with(flow);
        // Drops exactly the final line end, whatever its length; for CR CR LF that is three bytes.
        unended.resize(unended.size() - std::string(c.lineEnd).size());
        EXPECT_EQ(parsed(unended).size(), 2u) << c.name;
    }
    // Each table may come with its own line ends.
    EXPECT_EQ(joined(replaceAll(flow, "\r\n", "\n"), replaceAll(period, "\r\n", "\r"), forecast),
              expected);
}

TEST(MergeTables, ClipboardLineEndsGiveTheSameRecords) {
    // Clipboard text has every LF turned into CR LF, so CR LF text becomes CR CR LF.
    const std::string crlf =
        kFundFlowHeading + fundFlowRow("600000", gbk("1.05亿")) + fundFlowRow("000001", gbk("2亿"));
    // Each LF becomes CR LF, so every CR LF turns into CR CR LF. The extra CR has to read as an
    // empty line and not stay on the last field.
    const std::string fromClipboard = replaceAll(crlf, "\n", "\r\n");
    EXPECT_EQ(parsed(fromClipboard).size(), 2u);
    const DailyRecordTable a = parsed(crlf);
    const DailyRecordTable b = parsed(fromClipboard);
    EXPECT_EQ(a, b);

    // Merges into a copy of the clipboard-style records, using clipboard-style period and forecast
    // text, to show that codes still match.
    DailyRecordTable withCr = b;
    mergePeriodStatsTable(replaceAll(kPeriodHeading + periodRow("600000", "4.5"), "\n", "\r\n"),
                          withCr);
    mergeProfitForecastTable(
        replaceAll(kForecastHeading + forecastRow("600000", "6"), "\n", "\r\n"), withCr);
    EXPECT_EQ(withCr[0].twentyDayChange, 4.5f);
    EXPECT_EQ(withCr[0].reportCount, 6);
}

}  // namespace
}  // namespace kestrum
