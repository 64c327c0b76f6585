/*
 * Tests the GBK-aware text helpers: search, replace, split, trim, cuts, upper-casing, line bounds
 * and line-end rewriting. The rule behind most cases is that a lead byte (81, A1 or B0 here)
 * always swallows the byte after it, so an ASCII-looking trail byte is never matched, split on,
 * case-folded or taken for a line end. Positions passed to findText and the cut helpers are
 * 1-based byte positions, and findText answers -1 for no match, while lineBoundsAt works with
 * 0-based byte offsets. Each test is a table of named cases run in a loop, with the name streamed
 * into any failure.
 */
#include "common/gbk_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/charset.h"

namespace kestrum {
namespace {

using namespace std::string_literals;

// Positions and counts at the int64 extremes; the cases expect them clamped to the text, so a
// result is empty or whole rather than wrapped around.
constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMostNegative = std::numeric_limits<std::int64_t>::min();

// Two-byte characters whose trail byte is an ASCII character: 亅 = 81 7C ("|"),
// 丄 = 81 41 ("A"), 乤 = 81 61 ("a").
const std::string kBarTrail = "\x81|";
// Split into two literals because "\x81A" would be read as one greedy hex escape, \x81A, not as
// the byte 81 followed by "A"; the same holds for kLowerATrail.
const std::string kUpperATrail =
    "\x81"
    "A";
const std::string kLowerATrail =
    "\x81"
    "a";

// Worked: "ascii" starts at byte 1 and "ca" begins at byte 3, giving 3. In "chinese" each
// character is two bytes, so 流向 starts at byte 5. In "trail byte is a bar" the pair 81 7C fills
// bytes 1–2, so the real "|" is at 4. In "needle is trail plus next lead", 啊啊 is B0 A1 B0 A1 and
// the needle A1 B0 would straddle two characters, so nothing is found. A lone B0 at the very end
// still matches at 3.
TEST(FindText, StepsOverTwoByteCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::string needle;
        std::int64_t start;
        LetterCase letterCase;
        int expected;
    };
    // "nul inside text" and "nul as needle" use the s suffix so the embedded NUL stays in the
    // std::string instead of ending a C string.
    const Case cases[] = {
        {"ascii", "abcabc", "ca", 1, LetterCase::Exact, 3},
        {"from start", "abcabc", "abc", 2, LetterCase::Exact, 4},
        {"start before text", "abc", "a", -5, LetterCase::Exact, 1},
        {"start past end", "abc", "a", 4, LetterCase::Exact, -1},
        {"huge start", "abc", "a", kHuge, LetterCase::Exact, -1},
        {"not found", "abc", "d", 1, LetterCase::Exact, -1},
        {"empty needle", "abc", "", 1, LetterCase::Exact, -1},
        {"empty text", "", "a", 1, LetterCase::Exact, -1},
        {"chinese", gbk("资金流向"), gbk("流向"), 1, LetterCase::Exact, 5},
        {"trail byte is a bar", kBarTrail + "x|y", "|", 1, LetterCase::Exact, 4},
        {"bar only inside a character", kBarTrail + kBarTrail, "|", 1, LetterCase::Exact, -1},
        {"trail byte is a letter", kUpperATrail + "A", "A", 1, LetterCase::Exact, 3},
        {"trail letter with folding", kLowerATrail + "z", "A", 1, LetterCase::Ignore, -1},
        {"needle is trail plus next lead", gbk("啊啊"), "\xA1\xB0", 1, LetterCase::Exact, -1},
        {"folded ascii", "Code=600519", "CODE", 1, LetterCase::Ignore, 1},
        {"exact case", "Code=600519", "CODE", 1, LetterCase::Exact, -1},
        {"folding keeps two-byte needle exact", kLowerATrail, kUpperATrail, 1, LetterCase::Ignore,
         -1},
        {"truncated lead byte at end", "ab\xB0", "\xB0", 1, LetterCase::Exact, 3},
        {"needle longer than rest", "ab\xB0", "\xB0\xA1", 1, LetterCase::Exact, -1},
        {"nul inside text", "a\0b|c"s, "|", 1, LetterCase::Exact, 4},
        {"nul as needle", "a\0b"s, "\0"s, 1, LetterCase::Exact, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findText(c.text, c.needle, c.start, c.letterCase), c.expected) << c.name;
}

// After a match the search goes on after the matched text and never rescans the replacement: "aaa"
// with a→aa gives six a's, and "aaaa" with aa→b gives "bb", not three replacements. An empty
// needle or an empty text returns the text unchanged, and a lone trailing lead byte is copied
// through as it is.
TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
    struct Case {
        const char* name;
        std::string text, needle, replacement;
        LetterCase letterCase;
        std::string expected;
    };
    const Case cases[] = {
        {"every occurrence", "a,b,,c", ",", ";", LetterCase::Exact, "a;b;;c"},
        {"no rescan of replacement", "aaa", "a", "aa", LetterCase::Exact, "aaaaaa"},
        {"overlapping needles", "aaaa", "aa", "b", LetterCase::Exact, "bb"},
        {"delete", "1,234,567", ",", "", LetterCase::Exact, "1234567"},
        {"empty needle keeps text", "abc", "", "x", LetterCase::Exact, "abc"},
        {"folded", "aXbxc", "x", "-", LetterCase::Ignore, "a-b-c"},
        {"skips trail bytes", kBarTrail + "|", "|", "/", LetterCase::Exact, kBarTrail + "/"},
        {"chinese", gbk("亿元亿"), gbk("亿"), "E", LetterCase::Exact, gbk("E元E")},
        {"truncated tail", "a\xB0", "a", "b", LetterCase::Exact, "b\xB0"},
        {"empty text", "", "a", "b", LetterCase::Exact, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceAll(c.text, c.needle, c.replacement, c.letterCase), c.expected) << c.name;
}

// Empty pieces between or before separators are kept and only a single empty last piece is
// dropped: "a,," gives {"a", ""}. An empty text gives no pieces at all, while "," alone gives one
// empty piece. An empty separator leaves the whole text as one piece.
TEST(SplitText, DropsOnlyAnEmptyLastPiece) {
    using Pieces = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string text, separator;
        Pieces expected;
    };
    const Case cases[] = {
        {"plain", "a b c", " ", {"a", "b", "c"}},
        {"empty pieces kept", "a  b", " ", {"a", "", "b"}},
        {"leading separator", " a", " ", {"", "a"}},
        {"empty last piece dropped", "a\r\nb\r\n", "\r\n", {"a", "b"}},
        {"only the last empty piece", "a,,", ",", {"a", ""}},
        {"no separator", "abc", ",", {"abc"}},
        {"empty text", "", ",", {}},
        {"only a separator", ",", ",", {""}},
        {"empty separator", "abc", "", {"abc"}},
        {"trail byte not a separator", kBarTrail + "|x", "|", {kBarTrail, "x"}},
        {"truncated tail", "a|\xB0", "|", {"a", "\xB0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitText(c.text, c.separator), c.expected) << c.name;
}

TEST(TrimText, RemovesOnlySpacesAndIdeographicSpaces) {
    // The two-byte ideographic space; only it and the ASCII space count as blank, so tabs, CR, LF
    // and NUL stay.
    const std::string ideographic = "\xA1\xA1";
    struct Case {
        const char* name;
        std::string text, expected;
    };
    // In "trail byte plus lone A1" the bytes are B0 A1 A1; the last two look like an ideographic
    // space, but the first A1 belongs to 啊, so nothing is trimmed. In "lone lead byte at end" the
    // space is not at the end, and a single A1 is not a full blank, so the text stays whole.
    const Case cases[] = {
        {"spaces", "  a b  ", "a b"},
        {"ideographic spaces", ideographic + "a" + ideographic + " ", "a"},
        {"tabs stay", "\ta\t", "\ta\t"},
        {"line ends stay", " a\r\n", "a\r\n"},
        {"all blank", " " + ideographic + " ", ""},
        {"empty", "", ""},
        // 啊 = B0 A1: its trail byte and a following A1 must not be taken for A1 A1.
        {"trail byte plus lone A1", gbk("啊") + "\xA1", gbk("啊") + "\xA1"},
        {"lone lead byte at end", "a \xA1", "a \xA1"},
        {"nul is not blank", " \0 "s, "\0"s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimText(c.text), c.expected) << c.name;
}

// leftText and rightText take a count, middleText a 1-based position and a count, and textSpan a
// 1-based first and last position, both inclusive: textSpan(t, 2, 4) is "bcd". middleText moves a
// start before the text to 1 and keeps the count, so (-3, 2) gives "ab". textSpan instead gives an
// empty result when either bound is below 1 or the bounds are reversed. Both shorten a range that
// runs past the end.
TEST(TextCuts, LeftRightMiddleAndSpanStayInsideTheText) {
    struct Case {
        const char* name;
        std::string actual, expected;
    };
    const std::string t = "abcdef";
    const Case cases[] = {
        {"left", leftText(t, 2), "ab"},
        {"left longer than text", leftText(t, kHuge), t},
        {"left zero", leftText(t, 0), ""},
        {"left negative", leftText(t, kMostNegative), ""},
        {"right", rightText(t, 2), "ef"},
        {"right longer than text", rightText(t, kHuge), t},
        {"right negative", rightText(t, -1), ""},
        {"middle", middleText(t, 2, 3), "bcd"},
        {"middle to end", middleText(t, 5, kHuge), "ef"},
        {"middle past end", middleText(t, 7, 1), ""},
        {"middle huge position", middleText(t, kHuge, kHuge), ""},
        {"middle before text", middleText(t, -3, 2), "ab"},
        {"middle zero count", middleText(t, 1, 0), ""},
        {"span", textSpan(t, 2, 4), "bcd"},
        {"span shortened", textSpan(t, 5, 9), "ef"},
        {"span outside", textSpan(t, 7, 9), ""},
        {"span first -1", textSpan(t, -1, 3), ""},
        {"span last -1", textSpan(t, 1, -1), ""},
        {"span first 0", textSpan(t, 0, 3), ""},
        {"span reversed", textSpan(t, 4, 2), ""},
        {"span huge last", textSpan(t, 3, kHuge), "cdef"},
        {"span extremes", textSpan(t, kMostNegative, kHuge), ""},
        {"span of empty", textSpan("", 1, 1), ""},
        {"nul kept", middleText("a\0b"s, 2, 2), "\0b"s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Only ASCII letters outside two-byte characters are raised: the trail "a" of 81 61 stays
// lower-case while the plain "a" after it becomes "A", and a lone trailing B0 is kept.
TEST(UpperText, FoldsAsciiLettersOnly) {
    EXPECT_EQ(upperText("sh600519 z"), "SH600519 Z");
    EXPECT_EQ(upperText(kLowerATrail + "a"), kLowerATrail + "A");
    EXPECT_EQ(upperText(gbk("abc研报")), gbk("ABC研报"));
    EXPECT_EQ(upperText("a\xB0"), "A\xB0");
    EXPECT_EQ(upperText(""), "");
}

// The start offset is 0-based; end is the offset of the first line-end byte and next is where the
// following line begins. CR LF is one end of two bytes, but CR CR LF ends at the first CR with
// next at 3, leaving CR LF as a further line end. In "lead byte before LF", 81 swallows the first
// LF, so the line runs to the second LF at 4 and next is 5.
TEST(LineBoundsAt, EveryLineEndCountsAlike) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t start;
        std::size_t end;
        std::size_t next;
    };
    const Case cases[] = {
        {"CR LF", "ab\r\ncd", 0, 2, 4},
        {"LF alone", "ab\ncd", 0, 2, 3},
        {"CR alone", "ab\rcd", 0, 2, 3},
        {"CR CR LF ends at the first CR", "ab\r\r\n", 0, 2, 3},
        {"LF CR is two ends", "ab\n\rcd", 0, 2, 3},
        {"no line end", "abc", 0, 3, 3},
        {"CR at the very end", "ab\r", 0, 2, 3},
        {"from a later start", "ab\ncd\ne", 3, 5, 6},
        {"empty line", "\r\nx", 0, 0, 2},
        {"start at the end", "ab", 2, 2, 2},
        {"two-byte character kept whole", gbk("资金") + "\n", 0, 4, 5},
        // A lead byte takes the next byte as its trail, as every search here does.
        {"lead byte before LF", "a\x81\nb\nc", 0, 4, 5},
    };
    for (const Case& c : cases) {
        const LineBounds bounds = lineBoundsAt(c.text, c.start);
        EXPECT_EQ(bounds.end, c.end) << c.name;
        EXPECT_EQ(bounds.next, c.next) << c.name;
    }
}

// Each lone CR, lone LF or CR LF pair becomes exactly one CR LF, so the count of lines never
// changes. Worked: "a\r\r\nb" is a lone CR and then a pair, giving two CR LFs. "a\n\rb" is two
// ends. An LF serving as the trail of 81 is not a line end and is left alone.
TEST(WithCrLfLineEnds, MakesEveryLineEndOneCrLf) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"CR LF stays", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"lone LF", "a\nb\n", "a\r\nb\r\n"},
        {"lone CR", "a\rb\r", "a\r\nb\r\n"},
        {"mixed, no line added or lost", "h\nx\r\ny\rz", "h\r\nx\r\ny\r\nz"},
        {"blank lines stay blank lines", "a\r\n\r\n\n\rb", "a\r\n\r\n\r\n\r\nb"},
        {"CR CR LF: a lone CR, then CR LF", "a\r\r\nb", "a\r\n\r\nb"},
        {"LF CR: two line ends", "a\n\rb", "a\r\n\r\nb"},
        {"no line end", "abc", "abc"},
        {"empty", "", ""},
        {"Chinese lines", gbk("资金\n流向"), gbk("资金\r\n流向")},
        {"a lead byte keeps its trail", "a\x81\nb\n", "a\x81\nb\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withCrLfLineEnds(c.text), c.expected) << c.name;
        // Once is enough: a second pass changes nothing.
        EXPECT_EQ(withCrLfLineEnds(withCrLfLineEnds(c.text)), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
