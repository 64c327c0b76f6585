/*
 * Tests recogniseTable, which decides which of the three daily tables a text is, using the slot it
 * was brought to as a hint, and tableRowCount. A recognised heading wins over that label. Without
 * a known heading, the data lines must fit the label's table; otherwise the result has no table
 * and a non-empty refusal. A recognised result carries the text unchanged, or its GBK form with
 * convertedFromUtf8 set when the input was UTF-8.
 */
#include "daily/table_recognition.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/charset.h"
#include "common/gbk_text.h"
#include "support/example_tables.h"

namespace kestrum {
namespace {

// sampleStart indexes its file names by the enum's integer value, so those names follow the
// enumerator values.
constexpr DailyTable kTables[] = {DailyTable::FundFlow, DailyTable::PeriodStats,
                                  DailyTable::ProfitForecast};

// The heading and first rows of a sample table, as the finance software exports it.
std::string sampleStart(DailyTable table) {
    static const char* const names[] = {"资金流向.txt", "阶段统计.txt", "盈利预测.txt"};
    const std::string whole = readExampleTable(names[static_cast<int>(table)]);
    // Keeps the heading and three data lines, stepping past each CR LF it finds, so the sample
    // files are expected to end their lines with CR LF.
    std::size_t end = 0;
    for (int line = 0; line < 4; ++line)
        end = whole.find("\r\n", end) + 2;
    return whole.substr(0, end);
}

// Every real table goes to its own slot whichever label (or none) it was brought to.
TEST(RecogniseTable, EachRealHeadingNamesItsTable) {
    // nullopt stands for text dropped on the window rather than on a table's slot.
    const std::optional<DailyTable> broughtTo[] = {DailyTable::FundFlow, DailyTable::PeriodStats,
                                                   DailyTable::ProfitForecast, std::nullopt};
    for (const DailyTable table : kTables) {
        const std::string text = sampleStart(table);
        ASSERT_FALSE(text.empty());
        for (const std::optional<DailyTable>& label : broughtTo) {
            const TableRecognition recognition = recogniseTable(text, label);
            const std::string name = gbkToUtf8(tableCaption(table)) + " brought to " +
                                     (label ? gbkToUtf8(tableCaption(*label)) : "the window");
            EXPECT_EQ(recognition.table, table) << name;
            EXPECT_EQ(recognition.text, text) << name;
            EXPECT_FALSE(recognition.convertedFromUtf8) << name;
            EXPECT_TRUE(recognition.refusal.empty()) << name;
        }
    }
}

TEST(RecogniseTable, HeadingsAndDataLines) {
    const std::string flowRows = "1 600000 " + gbk("浦发银行") + " 7.50 1.20 " + gbk("1.05亿") +
                                 "\r\n2 000001 " + gbk("平安银行") + " 9 -1 " + gbk("-3万") +
                                 "\r\n";
    const std::string periodRow = "1 600000 n 0 0 0 0 0 0 4.5%\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::optional<DailyTable> broughtTo;
        std::optional<DailyTable> expected;
    };
    // A heading may be padded, renamed or followed by extra columns and still name its table over
    // a different label. A heading whose key title sits in another column, or that names two
    // tables, is refused. Without a known heading, the label decides only if every non-blank line
    // has enough fields and a stock code in column 2.
    const Case cases[] = {
        {"extra blanks in the heading",
         gbk("  序号\t代码   名称 　最新\t\t涨幅%  主力净流入   \r\n") + flowRows,
         DailyTable::ProfitForecast, DailyTable::FundFlow},
        {"renamed and extra columns elsewhere",
         gbk("No 股票代码 简称 现价 涨跌 主力净流入 x y z w v u t s\r\n") + flowRows,
         DailyTable::PeriodStats, DailyTable::FundFlow},
        {"heading with LF only", gbk("序号 代码 名称 a b c d 研报数\n1 600000 n 0 0 0 0 7\n"),
         DailyTable::FundFlow, DailyTable::ProfitForecast},
        {"heading naming a table, no data lines yet",
         gbk("序号 代码 名称 a b c d e f 二十日涨跌幅\r\n"), DailyTable::FundFlow,
         DailyTable::PeriodStats},
        {"the title the computation reads in another column",
         gbk("序号 代码 名称 主力净流入 最新 涨幅%\r\n") + flowRows, DailyTable::FundFlow,
         std::nullopt},
        {"heading naming two tables", gbk("序号 代码 a b c 主力净流入 d 研报数\r\n") + flowRows,
         DailyTable::FundFlow, std::nullopt},
        {"no known heading, data the label's table needs", "x\r\n" + flowRows, DailyTable::FundFlow,
         DailyTable::FundFlow},
        {"no known heading, blank lines among the data", "x\r\n\r\n   \r\n" + flowRows + "\r\n",
         DailyTable::FundFlow, DailyTable::FundFlow},
        {"no known heading, too few columns for the label", "x\r\n" + flowRows,
         DailyTable::PeriodStats, std::nullopt},
        {"no known heading, period rows at 阶段统计", "x\r\n" + periodRow, DailyTable::PeriodStats,
         DailyTable::PeriodStats},
        {"no known heading, no stock code in column 2", "x\r\n1 A n 7 1 " + gbk("1亿") + "\r\n",
         DailyTable::FundFlow, std::nullopt},
        {"no known heading, one bad line among good ones", "x\r\n" + flowRows + "total 5500\r\n",
         DailyTable::FundFlow, std::nullopt},
        {"no known heading, dropped on the window", "x\r\n" + flowRows, std::nullopt, std::nullopt},
        {"no known heading, no data lines", "head\r\n", DailyTable::FundFlow, std::nullopt},
        {"empty text", "", DailyTable::FundFlow, std::nullopt},
        {"binary", std::string("\x01\xFE\x80\r\n\xFF\x00\x7F", 8), DailyTable::FundFlow,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const TableRecognition recognition = recogniseTable(c.text, c.broughtTo);
        EXPECT_EQ(recognition.table, c.expected) << c.name;
        // Recognised text is handed back byte for byte, while refused text carries a reason
        // instead.
        if (c.expected) {
            EXPECT_EQ(recognition.text, c.text) << c.name;
            EXPECT_TRUE(recognition.refusal.empty()) << c.name;
        } else {
            EXPECT_FALSE(recognition.refusal.empty()) << c.name;
        }
    }
}

// A table saved as UTF-8 (by an editor, or copied from a web page) is taken in its GBK form.
TEST(RecogniseTable, Utf8TableIsTakenAsGbk) {
    for (const DailyTable table : kTables) {
        const std::string gbkText = sampleStart(table);
        const std::string utf8 = gbkToUtf8(gbkText);
        // Both plain UTF-8 and UTF-8 with a byte order mark are recognised, even when brought to
        // another table's slot, and the text returned is the original GBK sample.
        for (const std::string& text : {utf8, "\xEF\xBB\xBF" + utf8}) {
            const TableRecognition recognition = recogniseTable(text, DailyTable::FundFlow);
            EXPECT_EQ(recognition.table, table) << gbkToUtf8(tableCaption(table));
            EXPECT_TRUE(recognition.convertedFromUtf8);
            EXPECT_EQ(recognition.text, gbkText);
        }
    }
    // A UTF-8 text that is no table is refused like any other.
    EXPECT_FALSE(recogniseTable("x\r\n" + gbkToUtf8(gbk("浦发银行")), DailyTable::FundFlow).table);
}

// Counts the non-blank lines after the heading that have at least as many fields as the table
// reads. Fund flow (six fields) takes the 6- and 8-field lines, the forecast table takes only the
// 8-field line, and the period table takes none.
TEST(TableRowCount, CountsTheLinesTheComputationReads) {
    EXPECT_EQ(tableRowCount(readExampleTable("资金流向.txt"), DailyTable::FundFlow), 5500u);
    const std::string text = "head\r\n1 2 3 4 5 6\r\n\r\n1 2 3\r\n1 2 3 4 5 6 7 8\n";
    EXPECT_EQ(tableRowCount(text, DailyTable::FundFlow), 2u);
    EXPECT_EQ(tableRowCount(text, DailyTable::ProfitForecast), 1u);
    EXPECT_EQ(tableRowCount(text, DailyTable::PeriodStats), 0u);
    EXPECT_EQ(tableRowCount("", DailyTable::FundFlow), 0u);
}

}  // namespace
}  // namespace kestrum
