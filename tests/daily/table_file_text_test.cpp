/*
 * tableFileText turns raw file bytes into table text. With a UTF-16 byte-order mark, in either
 * byte order, the text is decoded to GBK up to a zero character, and unshowable or broken units
 * become '?'. Other bytes are kept as they are, up to the first zero byte, and convertedFromUtf16
 * stays false.
 */
#include "daily/table_file_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/charset.h"

namespace kestrum {
namespace {

TEST(TableFileText, Utf16WithAByteOrderMarkBecomesGbk) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;  // UTF-8 here, GBK in the result
        bool converted;
    };
    const Case cases[] = {
        {"little-endian", "\xFF\xFE\x60\x4F\x7D\x59\x0D\x00\x0A\x00"s, "你好\r\n", true},
        {"big-endian", "\xFE\xFF\x4F\x60\x59\x7D"s, "你好", true},
        {"ends at a zero character",
         "\xFF\xFE"
         "a\0\0\0b\0"s,
         "a", true},
        {"a pair GBK cannot show",
         "\xFF\xFE"
         "a\0\x3D\xD8\x00\xDE"s,
         "a?", true},
        {"a lone high surrogate",
         "\xFF\xFE\x3D\xD8"
         "a\0"s,
         "?a", true},
        {"a lone low surrogate",
         "\xFE\xFF\xDE\x00\x00"
         "a"s,
         "?a", true},
        {"an odd last byte",
         "\xFF\xFE"
         "a\0b"s,
         "a?", true},
        {"only the mark", "\xFF\xFE"s, "", true},
        {"GBK ends at its first zero byte", "head\r\n\0tail"s, "head\r\n", false},
        {"UTF-8 is left to the heading",
         "\xEF\xBB\xBF"
         "a"s,
         "\xEF\xBB\xBF"
         "a",
         false},
    };
    for (const Case& c : cases) {
        const TableFileText result = tableFileText(c.bytes);
        // Expectations are written in UTF-8, so converted cases are compared after gbk();
        // untouched bytes are compared as they stand.
        EXPECT_EQ(result.text, c.converted ? gbk(c.text) : c.text) << c.name;
        EXPECT_EQ(result.convertedFromUtf16, c.converted) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
