/*
 * Checks the cookie-text helpers against tables of inputs and expected results. The merge of a
 * sent and a received cookie text changes both arguments in place. The smaller helpers it rests on
 * are checked too: taking an item's name, finding a name or an exact item in a list, and joining
 * the distinct items of a separated text.
 */
#include "tenday/cookie_text.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(CookieText, MergeWritesTheResultBackIntoTheSentText) {
    struct Case {
        const char* name;
        std::string sent, received, merged, receivedAfter;
    };
    const Case cases[] = {
        {"received replace and lead", "a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3; c=4"},
        {"deleted leaves", "a=1; b=2", "b=deleted", "a=1", "b=deleted"},
        {"trailing semicolon", "a=1;", "", "a=1", ""},
        {"both empty", "", "", "", ""},
        {"trimmed", "  a=1 ", " b=2;", "b=2; a=1", "b=2; "},
        {"first of two sent with one name", "a=1; a=2", "", "a=1", ""},
        {"exact repeats go", "", "x=1; x=1; y=2", "x=1; y=2", "x=1; x=1; y=2"},
        {"names compared with letter case", "A=1", "a=2", "a=2; A=1", "a=2"},
        {"name without value", "flag", "other=1", "other=1; flag", "other=1"},
    };
    for (const Case& c : cases) {
        std::string sent = c.sent;
        std::string received = c.received;
        // The merge both returns the merged text and writes it into `sent`; `received` is
        // rewritten as well, as the "trimmed" row shows: " b=2;" comes back as "b=2; ".
        EXPECT_EQ(mergeCookieTexts(sent, received), c.merged) << c.name;
        EXPECT_EQ(sent, c.merged) << c.name;
        EXPECT_EQ(received, c.receivedAfter) << c.name;
    }
}

TEST(CookieText, ItemsAndNames) {
    EXPECT_EQ(cookieName(" sid = abc"), "sid");
    EXPECT_EQ(cookieName(" flag "), "flag");
    EXPECT_EQ(cookieName(""), "");
    EXPECT_TRUE(hasCookieNamed({"a=1", " b=2"}, "b"));
    EXPECT_FALSE(hasCookieNamed({"a=1"}, "A"));
    EXPECT_FALSE(hasCookieNamed({}, ""));

    EXPECT_EQ(joinDistinct("x; y; x", "; "), "x; y");
    EXPECT_EQ(joinDistinct("", "; "), "");
    EXPECT_EQ(joinDistinct("x", ""), "x") << "an empty separator never splits";
    // Empty items between separators are kept and only the repeats at the end go, so "a,,b,,"
    // becomes "a,,b".
    EXPECT_EQ(joinDistinct("a,,b,,", ","), "a,,b");

    // With a repeated item the last index is given: "b" sits at 1 and 2, and 2 comes back.
    EXPECT_EQ(indexOfItem({"a", "b", "b"}, "b"), 2);
    EXPECT_EQ(indexOfItem({"a"}, "A"), -1);
    EXPECT_EQ(indexOfItem({}, ""), -1);
}

}  // namespace
}  // namespace kestrum
