/*
 * Tests readJson, which turns text into an OrderedJson or refuses it, against the strict JSON
 * grammar, a nesting limit and the error it reports. Accepted text is compared through its compact
 * dump(); refused text is recognised by the empty optional and, where an error record is passed,
 * by its id and zero-based byte offset.
 */
#include "tenday/json_reader.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// Beyond plain JSON, a leading UTF-8 byte-order mark is skipped and "\/" reads as "/". An integer
// -0 dumps as 0 while -0.0 stays a double, and exponent forms become doubles shown with ".0".
TEST(JsonReader, ReadsTheJsonGrammarAndNothingElse) {
    struct Case {
        const char* name;
        std::string text;
        const char* dump;  // nullptr when the text is refused
    };
    const Case cases[] = {
        {"blanks around", " \t\r\n[ 1 , 2 ]\n", "[1,2]"},
        {"byte-order mark", "\xEF\xBB\xBF{}", "{}"},
        {"literals", "[true,false,null]", "[true,false,null]"},
        {"escapes", R"(["\"\\\/\b\f\n\r\t"])", R"(["\"\\/\b\f\n\r\t"])"},
        {"BMP escape", R"(["\u6837"])", "[\"\xE6\xA0\xB7\"]"},
        {"surrogate pair", R"(["\ud83d\ude00"])", "[\"\xF0\x9F\x98\x80\"]"},
        {"raw UTF-8", "[\"\xE6\xA0\xB7\"]", "[\"\xE6\xA0\xB7\"]"},
        {"negative zero", "[-0,-0.0]", "[0,-0.0]"},
        {"exponent forms", "[1E2,1e+2,1.5e-1]", "[100.0,100.0,0.15]"},
        {"64-bit edges", "[18446744073709551615,-9223372036854775808]",
         "[18446744073709551615,-9223372036854775808]"},
        {"empty text", "", nullptr},
        {"only blanks", "  ", nullptr},
        {"two values", "1 2", nullptr},
        {"trailing comma in array", "[1,]", nullptr},
        {"trailing comma in object", R"({"a":1,})", nullptr},
        {"unquoted name", "{a:1}", nullptr},
        {"single quotes", "['a']", nullptr},
        {"leading zero", "[01]", nullptr},
        {"plus sign", "[+1]", nullptr},
        {"bare point", "[1.]", nullptr},
        {"bare exponent", "[1e]", nullptr},
        {"NaN word", "[NaN]", nullptr},
        {"Infinity word", "[Infinity]", nullptr},
        {"truncated word", "[tru]", nullptr},
        {"raw control character", "[\"a\x01\"]", nullptr},
        {"unknown escape", R"(["\x41"])", nullptr},
        {"short unicode escape", R"(["\u12"])", nullptr},
        {"lone high surrogate", R"(["\ud83d"])", "[\"\xEF\xBF\xBD\"]"},
        {"lone low surrogate", R"(["\ude00x"])", "[\"\xEF\xBF\xBDx\"]"},
        {"high surrogate then letter", R"(["\ud83d\u0041"])",
         "[\"\xEF\xBF\xBD"
         "A\"]"},
        {"two high surrogates, then a low", R"(["\ud83d\ud83d\ude00"])",
         "[\"\xEF\xBF\xBD\xF0\x9F\x98\x80\"]"},
        {"high surrogate then a bad escape", R"(["\ud83d\uZZZZ"])", nullptr},
        {"invalid UTF-8 byte", "[\"\xFF\"]", nullptr},
        {"overlong UTF-8", "[\"\xC0\xAF\"]", nullptr},
        {"UTF-8 surrogate", "[\"\xED\xA0\x80\"]", nullptr},
        {"cut UTF-8", "[\"\xE6\xA0\"]", nullptr},
        {"unterminated string", "[\"abc", nullptr},
        {"unclosed object", R"({"a":1)", nullptr},
        {"missing colon", R"({"a" 1})", nullptr},
        {"NUL after value", std::string("{}\0", 3), nullptr},
    };
    // Lone or unpaired surrogate escapes are not refused but read as U+FFFD (bytes EF BF BD), and
    // a valid pair after an unpaired high surrogate still joins. A broken escape after a high
    // surrogate is refused, as is invalid, overlong, surrogate or cut raw UTF-8, and a NUL after
    // the value.
    for (const Case& c : cases) {
        std::optional<OrderedJson> value = readJson(c.text, 512);
        if (c.dump == nullptr) {
            EXPECT_FALSE(value) << c.name;
        } else {
            ASSERT_TRUE(value) << c.name;
            EXPECT_EQ(value->dump(), c.dump) << c.name;
        }
    }
}

TEST(JsonReader, NestingIsLimited) {
    // 513 opening brackets go one past the limit of 512. The error is id 102 at offset 512, the
    // 513th bracket. Dropping the first and the last bracket leaves a depth of exactly 512, which
    // is accepted.
    const std::string deep = std::string(513, '[') + std::string(513, ']');
    JsonReadError error;
    EXPECT_FALSE(readJson(deep, 512, &error));
    EXPECT_EQ(error.id, 102);
    EXPECT_EQ(error.offset, 512u) << "the bracket that goes too deep";
    EXPECT_TRUE(readJson(deep.substr(1, 1024), 512));
}

TEST(JsonReader, ErrorTellsTheOffendingByte) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t offset;
    };
    // Offsets count bytes from 0 and point at the byte where reading fails. For a cut-off text
    // this is its end (9 for nine bytes), and for a bad escape it is the letter after the
    // backslash. All these syntax faults share id 101.
    const Case cases[] = {
        {"unexpected bracket", R"({"a": ])", 6},
        {"end of text", R"({"a": [1,)", 9},
        {"garbage after value", "[1] x", 4},
        {"bad escape", R"(["ab\q"])", 5},
    };
    for (const Case& c : cases) {
        JsonReadError error;
        EXPECT_FALSE(readJson(c.text, 512, &error)) << c.name;
        EXPECT_EQ(error.offset, c.offset) << c.name;
        EXPECT_EQ(error.id, 101) << c.name;
        EXPECT_FALSE(error.message.empty()) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
