/*
 * Checks the text helpers behind list export: a dashed date-time stamp, two-digit padding,
 * trimming of CR LF pairs at the ends of a text, and turning a list control into tab-separated
 * lines. The list cases build a window definition with one list view and open it as a Form on
 * scripted services. They fill rows through appendRow and setCell before calling listToText.
 */
#include "common/export/list_exporter.h"

#include <gtest/gtest.h>

#include "common/charset.h"
#include "common/form/form.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

TEST(ListExport, DateTimeStamp) {
    struct Case {
        LocalTime time;
        const char* stamp;
    };
    // Each field after the year is padded to two digits, so month 1 and day 2 in the second case
    // become 01 and 02, and midnight gives 00-00-00.
    const Case cases[] = {
        {{2021, 11, 20, 9, 5, 7}, "2021-11-20-09-05-07"},
        {{2021, 1, 2, 3, 4, 5}, "2021-01-02-03-04-05"},
        {{1999, 12, 31, 23, 59, 59}, "1999-12-31-23-59-59"},
        {{2024, 10, 10, 0, 0, 0}, "2024-10-10-00-00-00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dateTimeStamp(c.time), c.stamp);
}

TEST(ListExport, TwoDigits) {
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(9), "09");
    EXPECT_EQ(twoDigits(10), "10");
    // A leading zero is added only below 10. A wider number keeps all its digits, and a negative
    // one gives an empty string.
    EXPECT_EQ(twoDigits(123), "123");
    EXPECT_EQ(twoDigits(-1), "");
}

TEST(ListExport, TrimLineBreaks) {
    struct Case {
        const char* name;
        std::string text, trimmed;
    };
    // Only whole CR LF pairs are stripped, from both ends, and a lone CR or LF stays. In a, CR,
    // CR, LF only the final pair goes, leaving a followed by one CR.
    const Case cases[] = {
        {"pairs at both ends", "\r\n\r\na\tb\r\nc\td\r\n\r\n", "a\tb\r\nc\td"},
        {"nothing to trim", "a\tb", "a\tb"},
        {"only line breaks", "\r\n\r\n", ""},
        {"a lone CR or LF stays", "\ra\n", "\ra\n"},
        {"CR CR LF keeps one CR", "a\r\r\n", "a\r"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimLineBreaks(c.text), c.trimmed) << c.name;
}

TEST(ListExport, ListToTextUsesTheFirstTwoColumnsInRowOrder) {
    WindowDefinition window;
    ControlDefinition list = makeControl(ControlKind::ListView, "list", 0, 0, 100, 100);
    list.columns = {{"a", 10}, {"b", 10}, {"c", 10}};
    window.controls.push_back(list);
    ScriptedServices services;
    Form form(window, services);
    Control& rows = form.control("list");
    // A list with no rows gives an empty text, not a line break.
    EXPECT_EQ(listToText(rows), "");
    const char* cells[][3] = {{"600000", "A", "9.9"}, {"", "", "x"}, {"300750", "C", ""}};
    for (const auto& cell : cells) {
        const int row = rows.appendRow();
        for (int column = 0; column < 3; ++column)
            rows.setCell(row, column, cell[column]);
    }
    // Only the first two columns appear, with a tab between cells and CR LF between rows but none
    // after the last. The second row is empty in both columns and still gives a lone tab.
    EXPECT_EQ(listToText(rows), "600000\tA\r\n\t\r\n300750\tC");
}

TEST(ListExport, LineBreaksAndTabsInsideACellBecomeBlanks) {
    struct Case {
        const char* name;
        std::string code;
        std::string stockName;
        std::string line;
    };
    const std::string bank = gbk("浦发银行");
    // Each CR, each LF and each TAB inside a cell becomes one blank, so a CR LF pair becomes two
    // blanks. Because the blanks are made before the rows are joined, a name that ends in CR LF
    // keeps its two trailing blanks.
    const Case cases[] = {
        {"CR LF inside a name", "600000", gbk("浦发") + "\r\n" + gbk("银行"),
         "600000\t" + gbk("浦发") + "  " + gbk("银行")},
        {"LF alone and CR alone", "600000", "A\nB\rC", "600000\tA B C"},
        {"TAB inside a code", "600\t000", bank, "600 000\t" + bank},
        {"name that ends with CR LF keeps its blanks", "600000", bank + "\r\n",
         "600000\t" + bank + "  "},
        {"code that is only a line break", "\r\n", bank, "  \t" + bank},
    };
    WindowDefinition window;
    ControlDefinition list = makeControl(ControlKind::ListView, "list", 0, 0, 100, 100);
    list.columns = {{"a", 10}, {"b", 10}};
    window.controls.push_back(list);
    ScriptedServices services;
    for (const Case& c : cases) {
        // A fresh Form for each case, so the list starts with no rows.
        Form form(window, services);
        Control& rows = form.control("list");
        // Each row is added twice, so the expected text also shows the CR LF that joins rows being
        // kept while breaks inside cells are not.
        for (int copy = 0; copy < 2; ++copy) {
            const int row = rows.appendRow();
            rows.setCell(row, 0, c.code);
            rows.setCell(row, 1, c.stockName);
        }
        EXPECT_EQ(listToText(rows), c.line + "\r\n" + c.line) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
