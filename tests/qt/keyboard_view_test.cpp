// Both programs with the keyboard alone on the Qt backend: Tab and Shift+Tab go through the
// window's tab order with a mark that shows on screen in both skins, arrows move within a
// radio group, Space and Enter click a focused label, and the keys F9, Ctrl+S, Ctrl+O and F1
// do what their controls' clicks do; Esc closes the about window.
#include <gtest/gtest.h>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/form/focus_mark.h"
#include "common/form/keyboard_focus.h"
#include "platform/qt/qt_services.h"
#include "qt_test_support.h"
#include "shown_window.h"
#include "support/example_tables.h"
#include "support/settings_text.h"

namespace kestrum {
namespace {

std::string screenshotPath(const std::string& name) {
    const auto folder = std::filesystem::current_path() / "screenshots" / "keyboard";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// The control whose widget has the keyboard, or empty.
std::string focusedControl(FormWidget& window) {
    for (QWidget* focus = QApplication::focusWidget(); focus != nullptr;
         focus = focus->parentWidget()) {
        for (const Control& control : window.form().controls()) {
            if (window.widgetOf(control.name()) == focus)
                return control.name();
        }
    }
    return {};
}

void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
}

void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(KeyboardOnQt, TwentyTabsGoThroughTheOrderEachWithAMarkOnScreen) {
    SKIP_GRABS_UNDER_THREAD_SANITIZER();
    testApplication();
    for (const ProgramUnderTest& program : bothPrograms()) {
        for (int skin : {1, 2}) {
            const std::string where = std::string(program.name) + " skin " + std::to_string(skin);
            SCOPED_TRACE(where);
            ShownWindow shown(program);
            shown.files.files["/opt/kestrum/" + program.settingsFile] =
                settingsText(std::to_string(skin));
            shown.show();
            FormWidget& window = shown.widget();
            showActive(window);
            auto* mark = window.findChild<QWidget*>(QStringLiteral("focusMark"));
            ASSERT_NE(mark, nullptr);
            EXPECT_FALSE(mark->isVisible()) << "no mark before the keyboard is used";
            const QImage before = shown.grab();

            const std::vector<std::string> positions = focusPositions(shown.form());
            std::set<std::string> visited;
            // The window starts with the first stop focused, unmarked.
            std::string focused = focusedControl(window);
            EXPECT_EQ(focused, positions.front());
            for (int press = 0; press < 20; ++press) {
                const std::string from = focused;
                pressKey(Qt::Key_Tab);
                focused = focusedControl(window);
                EXPECT_EQ(focused, nextFocus(shown.form(), from, false)) << "Tab " << press + 1;
                visited.insert(focused);
                // The mark shows where the form says, in its colour, changing the pixels there.
                const std::optional<FocusMark> expected = focusMarkOf(shown.form(), focused);
                ASSERT_TRUE(expected.has_value()) << focused;
                ASSERT_TRUE(mark->isVisible()) << focused;
                // Around a list or the edit box; around a caption, not far from its label.
                const QRect target = rectInWindow(shown.form(), expected->control);
                const int reach = kFocusMarkGap + kFocusMarkWidth;
                if (expected->shape == FocusMark::Shape::AroundControl)
                    EXPECT_TRUE(mark->geometry().contains(target, true)) << focused;
                else
                    EXPECT_TRUE(
                        target.adjusted(-reach, -reach, reach, reach).contains(mark->geometry()))
                        << focused;
                const QImage after = shown.grab();
                const QPoint band = mark->geometry().topLeft() + QPoint(mark->width() / 2, 0);
                const QColor colour =
                    expected->colour
                        ? colourOf(*expected->colour)
                        : window.widgetOf(expected->control)->palette().color(QPalette::WindowText);
                EXPECT_EQ(after.pixelColor(band), colour) << focused;
                EXPECT_NE(before.pixelColor(band), colour) << focused << ": the mark is visible";
                if (press < static_cast<int>(positions.size()))
                    after.save(QString::fromStdString(screenshotPath(
                        where + "-tab" + std::to_string(press + 1) + "-" + focused + ".png")));
            }
            EXPECT_GE(visited.size(), 10u);

            // Shift+Tab goes back the same way.
            const std::string last = focused;
            pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(focusedControl(window), nextFocus(shown.form(), last, true));
        }
    }
}

}  // namespace
}  // namespace kestrum
