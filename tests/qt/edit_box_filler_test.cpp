// The edit box filler: a long text arrives in slices over several turns of the event loop and
// ends up exactly as one setPlainText of the whole text would leave the box.
#include <gtest/gtest.h>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <string>
#include <vector>

#include "common/charset.h"
#include "platform/qt/edit_box_filler.h"
#include "platform/qt/qt_text.h"
#include "qt_test_support.h"

namespace kestrum {
namespace {

// What one setPlainText of the whole text shows.
QString wholeText(const std::string& gbkText) {
    // CR LF becomes LF before `setPlainText`, and lone CR or LF are left as they are. The result
    // is what the box holds after taking the whole text at once.
    QPlainTextEdit reference;
    reference.setPlainText(
        toQString(gbkText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return reference.toPlainText();
}

// A header plus `lines` rows, numbered from 1 with codes from 600000. For example, `table(2)` ends
// with the row "2 600001 …".
std::string table(int lines) {
    std::string text = gbk("序号 代码 名称 最新\r\n");
    for (int i = 0; i < lines; ++i)
        text +=
            std::to_string(i + 1) + " " + std::to_string(600000 + i) + gbk(" 浦发银行 7.50\r\n");
    return text;
}

// Turns the event loop at most 10,000 times. It returns false if the filler is still busy, so a
// stuck fill fails the test instead of hanging it.
bool waitUntilFilled(const EditBoxFiller& filler) {
    for (int turn = 0; turn < 10'000 && filler.isFilling(); ++turn)
        QApplication::processEvents();
    return !filler.isFilling();
}

TEST(EditBoxFiller, EndsWithExactlyTheWholeText) {
    testApplication();
    struct Case {
        const char* name;
        std::string text;
        std::size_t sliceBytes;
        bool sliced;  // more than one turn
    };
    const Case cases[] = {
        {"short text, at once", gbk("代码 名称\r\n600000 甲"), 1024, false},
        {"empty text", "", 16, false},
        {"many slices", table(300), 100, true},
        {"no line end at the end", table(40) + "tail", 64, true},
        {"a line longer than a slice", std::string(500, 'x') + "\r\n" + table(5), 16, true},
        {"LF and lone CR kept as they are", "a\nb\rc\r\n" + table(30), 32, true},
        {"text without any CR LF", std::string(300, 'y'), 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit edit;
        EditBoxFiller filler(&edit, c.sliceBytes);
        std::vector<bool> changesWereTheFillers;
        // Records, for every text change, whether the filler was applying a slice at that moment;
        // all must be true.
        QObject::connect(&edit, &QPlainTextEdit::textChanged,
                         [&] { changesWereTheFillers.push_back(filler.isApplying()); });
        filler.fill(c.text);
        // The first part goes in during `fill` itself; only a sliced text leaves the filler busy
        // and the box read-only.
        EXPECT_EQ(filler.isFilling(), c.sliced);
        EXPECT_EQ(edit.isReadOnly(), c.sliced) << "no typing between slices";
        if (c.sliced) {
            EXPECT_LT(edit.toPlainText().size(), wholeText(c.text).size());
        }
        ASSERT_TRUE(waitUntilFilled(filler));
        EXPECT_EQ(edit.toPlainText(), wholeText(c.text));
        EXPECT_FALSE(edit.isReadOnly());
        EXPECT_EQ(edit.textCursor().position(), 0);
        // Filling leaves no undo history, yet undo stays enabled for the user's own edits.
        EXPECT_FALSE(edit.document()->isUndoAvailable());
        EXPECT_TRUE(edit.isUndoRedoEnabled());
        for (const bool fillers : changesWereTheFillers)
            EXPECT_TRUE(fillers);
    }
}

TEST(EditBoxFiller, ANewTextReplacesAFillUnderWay) {
    testApplication();
    QPlainTextEdit edit;
    EditBoxFiller filler(&edit, 64);
    filler.fill(table(200));
    ASSERT_TRUE(filler.isFilling());
    QApplication::processEvents();  // some slices in

    const std::string second = table(100) + gbk("最后一行");
    // Called while the first fill is still under way; only the second text may end up in the box.
    filler.fill(second);
    ASSERT_TRUE(waitUntilFilled(filler));
    EXPECT_EQ(edit.toPlainText(), wholeText(second));

    // And a short text replaces a long one under way at once, the box writable again.
    filler.fill(table(200));
    filler.fill(gbk("代码"));
    // A short text replaces the long fill at once: no longer filling, and writable again.
    EXPECT_FALSE(filler.isFilling());
    EXPECT_FALSE(edit.isReadOnly());
    QApplication::processEvents();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("代码"));
}

TEST(EditBoxFiller, AReadOnlyBoxStaysReadOnly) {
    testApplication();
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    EditBoxFiller filler(&edit, 64);
    filler.fill(table(50));
    ASSERT_TRUE(waitUntilFilled(filler));
    // A box that was read-only before the fill keeps that state afterwards.
    EXPECT_TRUE(edit.isReadOnly());
}

}  // namespace
}  // namespace kestrum
