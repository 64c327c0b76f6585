/*
 * Checks editBoxView, which turns arbitrary text into the text an edit box shows plus a cut flag.
 * Line ends become CR LF. Lines over a byte bound are shortened and marked with lineCutNote().
 * Text over the line or total-byte bound is truncated and followed by textCutNote().
 * EditBoxViewLimits carries the three bounds, and a call without limits uses defaults that keep
 * even huge input small.
 */
#include "common/form/edit_box_view.h"

#include <gtest/gtest.h>

#include <string>

#include "common/charset.h"

namespace kestrum {
namespace {

TEST(EditBoxView, TextWithinTheBoundsShowsWhole) {
    struct Case {
        const char* name;
        std::string text;
        std::string view;
    };
    // Lone LF and lone CR each become CR LF and blank lines survive, so "a\r\n\r\n\nb" keeps all
    // three line ends.
    const Case cases[] = {
        {"CR LF lines", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"last line without end", "a\r\nb", "a\r\nb"},
        {"LF and CR alone become CR LF", "a\nb\rc", "a\r\nb\r\nc"},
        {"blank lines kept", "a\r\n\r\n\nb", "a\r\n\r\n\r\nb"},
        {"empty text", "", ""},
        {"chinese", gbk("资金流向\r\n"), gbk("资金流向\r\n")},
    };
    for (const Case& c : cases) {
        const EditBoxView view = editBoxView(c.text);
        EXPECT_EQ(view.text, c.view) << c.name;
        EXPECT_FALSE(view.cut) << c.name;
    }
}

TEST(EditBoxView, LongLineIsCutAndSaysSo) {
    // The cases below read the three bounds in this order: total bytes, line count, bytes per
    // line.
    const EditBoxViewLimits limits{1000, 100, 10};
    const EditBoxView view = editBoxView("head\r\n" + std::string(50, 'x') + "\r\nlast", limits);
    EXPECT_TRUE(view.cut);
    // Only the long line is cut, to 10 bytes plus the note; the lines before and after keep their
    // CR LF, and the total stays under 1000 bytes, so no text note follows.
    EXPECT_EQ(view.text, "head\r\n" + std::string(10, 'x') + lineCutNote() + "\r\nlast");

    // The cut never splits a two-byte character: 10 bytes hold 资金流向流 (10), 9 bytes four.
    const std::string chinese = gbk("资金流向流向");
    EXPECT_EQ(editBoxView(chinese, limits).text, gbk("资金流向流") + lineCutNote());
    // With 9 bytes the fifth two-byte character would end at byte 10, so the cut backs off to 8
    // bytes.
    EXPECT_EQ(editBoxView(chinese, {1000, 100, 9}).text, gbk("资金流向") + lineCutNote());
}

TEST(EditBoxView, LinesBeyondTheBoundsAreLeftOutWithANote) {
    // Ten lines "row0" to "row9", each ended by a bare LF that the view turns into CR LF.
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "row" + std::to_string(i) + "\n";  // 4 bytes a line, without its end
    struct Case {
        const char* name;
        EditBoxViewLimits limits;
        std::string shown;
    };
    // With 8 bytes two 4-byte lines fit whole. With 7 the second line stops after "row" and gets
    // the line note, followed by the text note.
    const Case cases[] = {
        {"line count", {1000, 3, 100}, "row0\r\nrow1\r\nrow2\r\n"},
        {"bytes: lines up to the bound", {8, 100, 100}, "row0\r\nrow1\r\n"},
        {"bytes: the line over the bound is cut there",
         {7, 100, 100},
         "row0\r\nrow" + lineCutNote() + "\r\n"},
    };
    for (const Case& c : cases) {
        const EditBoxView view = editBoxView(text, c.limits);
        EXPECT_TRUE(view.cut) << c.name;
        // textCutNote takes the line count and byte size of the whole input, here 10 lines and 50
        // bytes.
        EXPECT_EQ(view.text, c.shown + textCutNote(10, text.size())) << c.name;
    }
    // Exactly at the bounds nothing is left out.
    EXPECT_FALSE(editBoxView(text, {1000, 10, 100}).cut);
}

TEST(EditBoxView, HugeTextGivesABoundedView) {
    // NOLINTNEXTLINE(bugprone-string-constructor): a line of 10 MB on purpose
    const std::string oneLine(10'000'000, '7');
    // Default limits: a single 10 MB line comes back under 3000 bytes.
    const EditBoxView line = editBoxView(oneLine);
    EXPECT_TRUE(line.cut);
    EXPECT_LT(line.text.size(), 3'000u);

    std::string rows;
    for (int i = 0; i < 200'000; ++i)
        rows += "1 600000 name 7.50 1.20 1.05\r\n";
    // 200000 rows of 30 bytes make 6 MB; the bound allows 1,000,000 bytes of text, 40,000 bytes of
    // CR LF for up to 20,000 lines and 200 for the note.
    const EditBoxView many = editBoxView(rows);
    EXPECT_TRUE(many.cut);
    EXPECT_LE(many.text.size(), 1'000'000u + 40'000u + 200u);  // text, CR LFs, note
    EXPECT_TRUE(many.text.ends_with(textCutNote(200'000, rows.size())));
}

}  // namespace
}  // namespace kestrum
