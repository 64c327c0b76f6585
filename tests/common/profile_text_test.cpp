/*
 * Checks reading and writing of one entry in INI-style profile text held in a string: profileValue
 * finds a key under a section, and withProfileValue returns the whole text with that entry set.
 * Lines may end in CR LF, LF or a lone CR, blanks around names and values are dropped, and section
 * and key names match regardless of ASCII case. Each write case reads its result back to show the
 * value lands where a later read finds it and that other entries are untouched. Files starting
 * with a UTF-8 byte-order mark are matched and written in UTF-8, while callers pass and receive
 * GBK.
 */
#include "common/settings/profile_text.h"

#include <gtest/gtest.h>

#include "common/charset.h"

namespace kestrum {
namespace {

TEST(ProfileText, ReadsTheFirstMatchingEntry) {
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::string> value;
    };
    const std::string S = gbk("设置"), K = gbk("颜色");
    // A lone CR ends a line just as LF does: in the CR-only case with [x] in between, the key
    // falls under [x] and is not found. Quotes around a value are removed but a blank inside them
    // stays. When a section appears twice, the first one's entry wins.
    const Case cases[] = {
        {"plain", "[" + S + "]\r\n" + K + "=2\r\n", "2"},
        {"LF lines and blanks", " [ " + S + " ] \n " + K + " = 2 \n", "2"},
        {"quotes removed", "[" + S + "]\r\n" + K + "=\"2 \"\r\n", "2 "},
        {"empty value", "[" + S + "]\r\n" + K + "=\r\n", ""},
        {"no line break at end", "[" + S + "]\r\n" + K + "=7", "7"},
        {"CR-only lines", "[x]\rk=1\r[" + S + "]\r" + K + "=2\r", "2"},
        {"CR-only lines, key in another section", "[" + S + "]\r[x]\r" + K + "=2\r", std::nullopt},
        {"mixed line ends", "[x]\r\n" + K + "=1\n[" + S + "]\r" + K + "=3\r\n", "3"},
        {"key in another section", "[x]\r\n" + K + "=1\r\n[" + S + "]\r\n", std::nullopt},
        {"section missing", "[x]\r\n" + K + "=1\r\n", std::nullopt},
        {"first of two sections", "[" + S + "]\r\n" + K + "=1\r\n[" + S + "]\r\n" + K + "=2\r\n",
         "1"},
        {"empty file", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profileValue(c.file, S, K), c.value) << c.name;
}

TEST(ProfileText, NamesMatchWithoutAsciiCaseButDoubleByteCharactersExactly) {
    EXPECT_EQ(profileValue("[Settings]\r\nColour=3\r\n", "SETTINGS", "colour"), "3");
    // 0xD8 0x7A and 0xD8 0x5A are different characters even though z/Z differ only in case.
    const std::string lower = "\xD8\x7A", upper = "\xD8\x5A";
    // The key is asked for as upper-case K and the file has k, so ASCII case is ignored after a
    // double-byte section name too.
    EXPECT_EQ(profileValue("[" + lower + "]\r\nk=1\r\n", lower, "K"), "1");
    EXPECT_EQ(profileValue("[" + lower + "]\r\nk=1\r\n", upper, "k"), std::nullopt);
}

TEST(ProfileText, WritingChangesOnlyTheOneEntry) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // A replaced line is rewritten without its blanks, as K = 2 becomes k=1 under the lower-case
    // [s]. A new entry goes right after the section's last entry, ahead of any blank line. Added
    // lines end in CR LF. A last line with no break first gets CR LF before the new text, but one
    // ended by a lone CR gets nothing more.
    const Case cases[] = {
        {"empty file", "", "[S]\r\nk=1\r\n"},
        {"replaces the value, keeps LF lines", "; note\n[s]\n K = 2 \nother=x\n[T]\r\nk=v\r\n",
         "; note\n[s]\nk=1\nother=x\n[T]\r\nk=v\r\n"},
        {"adds after the section's last entry", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n",
         "[S]\r\na=1\r\nk=1\r\n\r\n[T]\r\nb=2\r\n"},
        {"adds under an empty section at the end", "[S]", "[S]\r\nk=1\r\n"},
        {"appends the section", "[T]\r\nb=2", "[T]\r\nb=2\r\n[S]\r\nk=1\r\n"},
        {"a last line ended by a lone CR needs no other break", "[S]\r", "[S]\rk=1\r\n"},
        {"appends the section after a lone CR", "[T]\r\nb= 2 \r", "[T]\r\nb= 2 \r[S]\r\nk=1\r\n"},
        {"CR-only lines: the value is replaced, no second entry", "[T]\rb=2\r[S]\rk=2\rz=0\r",
         "[T]\rb=2\r[S]\rk=1\rz=0\r"},
        {"CR-only lines: added after the section's last entry", "[S]\ra=1\r[T]\rb=2",
         "[S]\ra=1\rk=1\r\n[T]\rb=2"},
    };
    for (const Case& c : cases) {
        const std::string after = withProfileValue(c.before, "S", "k", "1");
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(profileValue(after, "S", "k"), "1") << c.name;
        // Entry b under T must read the same before and after, so the write disturbs no other
        // entry.
        EXPECT_EQ(profileValue(after, "T", "b"), profileValue(c.before, "T", "b")) << c.name;
    }
}

// Files saved by an editor as UTF-8 with a byte-order mark: the callers' names and values are
// GBK, the file's own text stays UTF-8.
const std::string kMark = "\xEF\xBB\xBF";

TEST(ProfileText, Utf8FileWithByteOrderMarkIsReadInUtf8) {
    struct Case {
        const char* name;
        std::string file;                  // UTF-8 after the mark
        std::string key;                   // UTF-8, handed over as GBK
        std::optional<std::string> value;  // UTF-8, expected back as GBK
    };
    // The key is converted from UTF-8 to GBK before the call, and so is the expected value. The
    // read must therefore turn GBK names into UTF-8 to match, then turn the UTF-8 value it finds
    // back into GBK. Ignoring ASCII case still works after a three-byte character.
    const Case cases[] = {
        {"value of the section", kMark + "[设置]\r\n颜色=2\r\n", "颜色", "2"},
        {"section on the first line, right after the mark", kMark + "[设置]\n颜色 = 2", "颜色",
         "2"},
        {"non-ASCII value comes back as GBK", kMark + "[设置]\r\n颜色=二\r\n", "颜色", "二"},
        {"ASCII case after a character of three bytes", kMark + "[设置]\r\n设A=5\r\n", "设a", "5"},
        {"key missing", kMark + "[设置]\r\n字体=x\r\n", "颜色", std::nullopt},
        {"only the mark", kMark, "颜色", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto value = profileValue(c.file, gbk("设置"), gbk(c.key));
        const std::optional<std::string> expected =
            c.value ? std::optional<std::string>(gbk(*c.value)) : std::nullopt;
        EXPECT_EQ(value, expected) << c.name;
    }
}

TEST(ProfileText, Utf8FileWithByteOrderMarkIsWrittenInUtf8) {
    struct Case {
        const char* name;
        std::string before;  // UTF-8 after the mark
        std::string after;
    };
    // The mark and every line the write does not touch stay byte for byte, including characters
    // GBK cannot hold.
    const Case cases[] = {
        {"replaces the value, keeps the mark and every other line",
         kMark + "; 注释 😀\r\n[设置]\r\n颜色=2\r\n[其他]\r\nk=ไทย 한국\r\n",
         kMark + "; 注释 😀\r\n[设置]\r\n颜色=1\r\n[其他]\r\nk=ไทย 한국\r\n"},
        {"adds the key to the section", kMark + "[设置]\r\n字体=x\r\n",
         kMark + "[设置]\r\n字体=x\r\n颜色=1\r\n"},
        {"appends the section in UTF-8", kMark + "[其他]\r\nk=v",
         kMark + "[其他]\r\nk=v\r\n[设置]\r\n颜色=1\r\n"},
        {"only the mark", kMark, kMark + "[设置]\r\n颜色=1\r\n"},
    };
    for (const Case& c : cases) {
        const std::string after = withProfileValue(c.before, gbk("设置"), gbk("颜色"), "1");
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(profileValue(after, gbk("设置"), gbk("颜色")), "1") << c.name;
    }
}

TEST(ProfileText, Utf8FileIsLeftAloneByNamesAndValuesThatAreNotGbk) {
    // "\x81" alone is not a GBK character; in UTF-8 it would have become "?", the name of an
    // entry that is already there.
    const std::string file = kMark + "[?]\r\n?=1\r\n";
    struct Case {
        const char* name;
        std::string section, key, value;
    };
    // Each case carries exactly one argument that cannot be converted from GBK.
    const Case cases[] = {
        {"section", "\x81", "?", "2"},
        {"key", "?", "\x81", "2"},
        {"value", "?", "?", "\xFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withProfileValue(file, c.section, c.key, c.value), file) << c.name;
        // Only the cases with an unconvertible section or key are read back. In the value case
        // both names are ? and would find the existing entry.
        if (c.value == "2") {
            EXPECT_EQ(profileValue(file, c.section, c.key), std::nullopt) << c.name;
        }
    }
    // The existing entry still reads 1 through plain ASCII names.
    EXPECT_EQ(profileValue(file, "?", "?"), "1");
}

}  // namespace
}  // namespace kestrum
