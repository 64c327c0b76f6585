/*
 * Checks readQuotePage against the slower reference reader, readQuotePageByPaths, over a table of
 * pages that covers every rule the reader has, and then checks the fields of one page directly.
 * Each page goes through all three call forms: a fresh read, a read that shares one
 * GbkCharacterMemo across the whole table, and a read into one QuotePage that carries the previous
 * case's rows. A case passes when differenceBetween gives an empty string. The memo and the reused
 * page persist across two full passes, so the later reads start from state left by every earlier
 * case.
 */
#include "tenday/quote_page.h"

#include <gtest/gtest.h>

#include <string>

#include "common/charset.h"
#include "support/quote_page_reference.h"

namespace kestrum {
namespace {

// Concatenates `times` copies of `text`, and gives an empty string when `times` is zero or less;
// the table uses it to build names of exactly 21 and 22 multi-byte characters.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// Wraps comma-separated rows in a page with rc 0 and a diff array; the rows are pasted in
// unchecked, so broken or cut pages can be built from it, and "total" is always 9 whatever the
// rows hold.
std::string withRows(const std::string& rows) {
    return R"({"rc":0,"data":{"total":9,"diff":[)" + rows + "]}}";
}

// Pages of every shape the reader has a rule for: each reads exactly as the long way through
// the GBK text and a JsonDocument does.
TEST(QuotePage, ReadsAsTheDocumentReadByPathsDoes) {
    // The one well-formed row that the damaged cases start from: truncated, followed by text or a
    // zero byte, or given a byte-order mark.
    const std::string ordinary =
        R"({"f1":2,"f2":12.34,"f12":"600000","f13":1,"f14":"平安银行","f124":1765435200,)"
        R"("f160":-3.5,"f174":123456789,"f175":1.5e9,"f176":"-"})";
    struct Case {
        const char* name;
        std::string body;
    };
    // No case states an expected result, because the reference reader decides. "truncated" keeps
    // 60 bytes, which ends inside the first row, since the page prefix alone is 35 bytes. The
    // zero-byte cases use the (pointer, length) string constructor so that the NUL stays in the
    // body. The nesting case at the limit is 512 levels deep: the root object plus 511 arrays.
    const Case cases[] = {
        {"an ordinary row", withRows(ordinary)},
        {"rows after one below the minimum are not read",
         withRows(ordinary + R"(,{"f12":"1","f174":4999999},{"f12":"2","f174":9e9})")},
        {"data null", R"({"rc":0,"data":null})"},
        {"no data", R"({"rc":102})"},
        {"diff an object", R"({"data":{"diff":{"0":{"f174":9e9}}}})"},
        {"root an array", "[1,2]"},
        {"root a string", R"("data")"},
        {"root null", "null"},
        {"empty body", ""},
        {"only blanks", " \r\n"},
        {"HTML", "<html>502</html>"},
        {"truncated", withRows(ordinary).substr(0, 60)},
        {"text after the value", withRows(ordinary) + "x"},
        {"zero byte after the value", withRows(ordinary) + std::string("\0garbage", 8)},
        {"zero byte inside", withRows(ordinary).substr(0, 50) + std::string(1, '\0')},
        {"byte-order mark", "\xEF\xBB\xBF" + withRows(ordinary)},
        {"data given twice, the last counts",
         R"({"data":{"diff":[{"f12":"1","f174":9e9}]},"data":{"diff":[{"f12":"2","f174":8e9}]}})"},
        {"data given again without rows", R"({"data":{"diff":[{"f174":9e9}]},"data":{}})"},
        {"diff given twice", R"({"data":{"diff":[{"f12":"1","f174":9e9}],"diff":"x"}})"},
        {"a field given twice", withRows(R"({"f12":"1","f174":1,"f174":9e9,"f12":"2"})")},
        {"escaped member names", withRows(R"({"\u0066\u0031\u0032":"7","f174":9e9})")},
        {"rows that are no objects", withRows(R"(null,[1],5,"x",{"f174":9e9})")},
        {"numbers of every form",
         withRows(
             R"({"f12":600000,"f14":-0,"f2":1e400,"f160":-1e-400,"f174":123456789.75,)"
             R"("f124":5e-7},{"f2":18446744073709551615,"f160":-9223372036854775808,)"
             R"("f174":18446744073709551615,"f124":1e21},{"f2":3.4028235e38,)"
             R"("f160":3.5e38,"f174":9007199254740993.5,"f124":-0.5},)"
             R"({"f2":12345678.87654321,"f160":-0.0000000012345678,"f174":1234567812345678,)"
             R"("f124":99999999999999999999999},{"f2":1234567,"f174":12345678901234567890123e-9})")},
        {"fields as strings, words, objects and arrays",
         withRows(R"({"f12":true,"f14":false,"f2":"12.5abc","f160":"１２","f174":[9e9,1],)"
                  R"("f124":{"a":1}},{"f12":null,"f14":[],"f2":[1e400],"f174":"9000000"})")},
        {"names with escapes and raw characters",
         withRows(R"({"f14":"Ａ股 \u6837\u672c\n\"\\/","f174":9e9},)"
                  R"({"f14":"\ud83d\ude00 x 😀 €","f174":9e9})")},
        {"a lone surrogate", withRows(R"({"f14":"坏\ud83d名","f12":"\ude00","f174":9e9})")},
        {"malformed UTF-8 in a name",
         withRows("{\"f14\":\"bad\xFFname\xE4\xB8\",\"f12\":\"\xC0\xAF\",\"f174\":9e9}")},
        {"malformed UTF-8 in a member name", withRows("{\"f1\xFF\":1,\"f174\":9e9}")},
        {"a zero byte escaped in a name", withRows(R"({"f14":"中\u0000文","f174":9e9})")},
        {"pretty-printed rows",
         withRows("\n  { \"f12\" : \"600000\" ,\r\n\t\"f14\":\"平安银行\", \"f174\" :9e9 } ,"
                  "{\"f12\":\"000001\",\"f174\":8e9 }")},
        {"an empty row and a row that turns unusual after its first fields",
         withRows(R"({},{"f12":"600001","f14":"浦发","f174":9e9,"f2":"-","f160":true},)"
                  R"({"f12":"600002","f174":8e9,"f2":1.5,"f14":1})")},
        {"rows whose members change places, names and lengths",
         withRows(R"({"f12":"1","f174":9e9,"f2":1.5},{"f124":5,"f174":9e9,"f2":2.5},)"
                  R"({"f12":"2","f17":1,"f174":9e9},{"f1":"3","f17":2,"f174":8e9,"f2":3},)"
                  R"({"f12":"4","f17":3,"f174":7e9,"f2 ":9,"f2":4})")},
        {"a raw tab in a name", withRows("{\"f14\":\"平\t安\",\"f174\":9e9}")},
        {"a page cut inside a name", R"({"data":{"diff":[{"f174":9e9,"f14":"平安银)"},
        {"long names, two- and four-byte characters, a Chinese code",
         withRows(R"({"f14":")" + repeated("银", 21) + R"(","f12":"中文","f174":9e9},)" +
                  R"({"f14":")" + repeated("银", 22) + R"(","f174":9e9},)" + R"({"f14":"a)" +
                  repeated("银", 21) + R"(","f174":9e9},)" +
                  R"({"f14":"Café © 😀 名","f174":9e9})")},
        {"nesting too deep below an unread member",
         R"({"x":)" + std::string(600, '[') + std::string(600, ']') + "}"},
        {"nesting as deep as allowed",
         R"({"x":)" + std::string(511, '[') + std::string(511, ']') + "}"},
    };
    // Each case's name goes into the failure message, because the table shares one assertion.
    for (const Case& c : cases) {
        const std::optional<QuotePage> page = readQuotePage(c.body);
        EXPECT_EQ(reference::differenceBetween(page, reference::readQuotePageByPaths(c.body)), "")
            << c.name;
    }
    // As the pages of one load: the names' characters known from the pages before, and the
    // rows read into the room the page before left.
    GbkCharacterMemo memo;
    // Declared outside both loops, so every read into it begins with whatever rows the previous
    // case left behind.
    QuotePage reused;
    // On the second pass the memo already holds every character met in the first pass, so the
    // lookups from the memo are exercised as well as the first sightings.
    for (int pass = 1; pass <= 2; ++pass) {
        for (const Case& c : cases) {
            const std::optional<QuotePage> page = readQuotePage(c.body, memo);
            EXPECT_EQ(reference::differenceBetween(page, reference::readQuotePageByPaths(c.body)),
                      "")
                << c.name << ", pass " << pass << " with one memo";
            // The three-argument form reports success as a bool and fills `reused` in place; it is
            // turned back into an optional so that the same reference comparison applies.
            const bool read = readQuotePage(c.body, memo, reused);
            EXPECT_EQ(
                reference::differenceBetween(read ? std::optional<QuotePage>(reused) : std::nullopt,
                                             reference::readQuotePageByPaths(c.body)),
                "")
                << c.name << ", pass " << pass << " into the page before";
            // A failed read must also empty the rows; otherwise rows from the previous case would
            // still be in the page.
            if (!read) {
                EXPECT_TRUE(reused.rows.empty()) << c.name;
            }
        }
    }
}

TEST(QuotePage, ReadsTheFieldsOfARow) {
    // The second row is below the minimum (4999999) and ends with a lone high surrogate, yet it is
    // still kept: the page ends after it, not before it.
    const auto page = readQuotePage(
        withRows(R"({"f2":12.34,"f12":"600000","f14":"平安银行","f124":1765435200,"f160":-3.5,)"
                 R"("f174":123456789.75},{"f12":"000001","f14":"名\ud83d","f174":4999999})"));
    ASSERT_TRUE(page);
    // Two rows, because the row below the minimum is the last one kept.
    ASSERT_EQ(page->rows.size(), 2u);
    const TenDayRecord& first = page->rows[0].record;
    EXPECT_EQ(first.code, "600000");
    EXPECT_EQ(first.name, gbk("平安银行"));
    EXPECT_EQ(first.price, 12.34f);
    EXPECT_EQ(first.tenDayChange, -3.5f);
    // The fraction is dropped: 123456789.75 is read as 123456789.
    EXPECT_EQ(first.tenDayNetInflow, 123456789);
    EXPECT_EQ(page->rows[0].dataTime, 1765435200);
    EXPECT_EQ(page->rows[1].record.name, gbk("名") + "?") << "a lone surrogate shows as ?";
    // The minimum is 5000000: 4999999 is below it, and 5000000 itself is not.
    EXPECT_TRUE(isBelowMinimumInflow(page->rows[1].record.tenDayNetInflow));
    EXPECT_FALSE(isBelowMinimumInflow(5000000));
}

}  // namespace
}  // namespace kestrum
