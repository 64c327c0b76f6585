// Both programs with the keyboard alone on the Qt backend: Tab and Shift+Tab go through the
// window's tab order with a mark that shows on screen in both skins, arrows move within a
// radio group, Space and Enter click a focused label, and the keys F9, Ctrl+S, Ctrl+O and F1
// do what their controls' clicks do; Esc closes the about window.
#include <gtest/gtest.h>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/about/about_window_ids.h"
#include "common/charset.h"
#include "common/form/focus_mark.h"
#include "common/form/keyboard_focus.h"
#include "common/gbk_text.h"
#include "platform/qt/qt_services.h"
#include "qt_test_support.h"
#include "shown_window.h"
#include "support/example_tables.h"
#include "support/ranked_stocks.h"
#include "support/settings_text.h"

namespace kestrum {
namespace {

// Returns a path in screenshots/keyboard under the working directory, creating the folder if it is
// missing.
std::string screenshotPath(const std::string& name) {
    const auto folder = std::filesystem::current_path() / "screenshots" / "keyboard";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// The control whose widget has the keyboard, or empty.
std::string focusedControl(FormWidget& window) {
    // Walks up from Qt's focus widget through its parents and returns the first control whose
    // widget matches. This way a focus held by a child inside a control still names that control.
    // The result is empty when nothing has focus or no ancestor belongs to the form.
    for (QWidget* focus = QApplication::focusWidget(); focus != nullptr;
         focus = focus->parentWidget()) {
        for (const Control& control : window.form().controls()) {
            if (window.widgetOf(control.name()) == focus)
                return control.name();
        }
    }
    return {};
}

// Sends the key to the focused widget, or to the active window when no widget has focus.
// processEvents runs the work the key starts before the caller checks anything. A failed ASSERT
// here ends only this helper; the failure is still recorded for the test.
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
}

// Key clicks need an active window, so this waits until the window manager has actually activated
// it.
void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Runs for each program in each of skins 1 and 2: twenty Tabs, with focus, mark geometry and mark
// colour checked after every press.
TEST(KeyboardOnQt, TwentyTabsGoThroughTheOrderEachWithAMarkOnScreen) {
    SKIP_GRABS_UNDER_THREAD_SANITIZER();
    testApplication();
    for (const ProgramUnderTest& program : bothPrograms()) {
        for (int skin : {1, 2}) {
            const std::string where = std::string(program.name) + " skin " + std::to_string(skin);
            SCOPED_TRACE(where);
            ShownWindow shown(program);
            // The settings file is written before show(), so it is already present when the
            // widgets are built and the created event fires.
            shown.files.files["/opt/kestrum/" + program.settingsFile] =
                settingsText(std::to_string(skin));
            shown.show();
            FormWidget& window = shown.widget();
            showActive(window);
            // The mark is one child widget named "focusMark" that moves from stop to stop. This
            // test never sees it shown before a Tab.
            auto* mark = window.findChild<QWidget*>(QStringLiteral("focusMark"));
            ASSERT_NE(mark, nullptr);
            EXPECT_FALSE(mark->isVisible()) << "no mark before the keyboard is used";
            // This grab has no mark in it. It is used later to prove that the mark's pixel differs
            // from what was there before.
            const QImage before = shown.grab();

            const std::vector<std::string> positions = focusPositions(shown.form());
            std::set<std::string> visited;
            // The window starts with the first stop focused, unmarked.
            std::string focused = focusedControl(window);
            EXPECT_EQ(focused, positions.front());
            // Twenty presses; the expected stop always comes from the form's own order, so the
            // press count is not tied to how many stops a window has.
            for (int press = 0; press < 20; ++press) {
                const std::string from = focused;
                pressKey(Qt::Key_Tab);
                focused = focusedControl(window);
                // nextFocus(form, from, false) is the form's forward order. The widget that Qt
                // focused has to agree with it.
                EXPECT_EQ(focused, nextFocus(shown.form(), from, false)) << "Tab " << press + 1;
                visited.insert(focused);
                // The mark shows where the form says, in its colour, changing the pixels there.
                const std::optional<FocusMark> expected = focusMarkOf(shown.form(), focused);
                ASSERT_TRUE(expected.has_value()) << focused;
                ASSERT_TRUE(mark->isVisible()) << focused;
                // Around a list or the edit box; around a caption, not far from its label.
                const QRect target = rectInWindow(shown.form(), expected->control);
                // How far a mark beside a caption may reach beyond the caption's rectangle: the
                // gap plus the mark's width.
                const int reach = kFocusMarkGap + kFocusMarkWidth;
                // A mark drawn around a control has to contain the control's rectangle strictly,
                // since proper = true rejects shared edges.
                if (expected->shape == FocusMark::Shape::AroundControl)
                    EXPECT_TRUE(mark->geometry().contains(target, true)) << focused;
                else
                    EXPECT_TRUE(
                        target.adjusted(-reach, -reach, reach, reach).contains(mark->geometry()))
                        << focused;
                const QImage after = shown.grab();
                // The sample point is the middle of the mark's top edge.
                const QPoint band = mark->geometry().topLeft() + QPoint(mark->width() / 2, 0);
                // The mark takes the form's colour when one is given, and otherwise the focused
                // control's widget text colour.
                const QColor colour =
                    expected->colour
                        ? colourOf(*expected->colour)
                        : window.widgetOf(expected->control)->palette().color(QPalette::WindowText);
                EXPECT_EQ(after.pixelColor(band), colour) << focused;
                EXPECT_NE(before.pixelColor(band), colour) << focused << ": the mark is visible";
                // Saves one screenshot per press for as many presses as there are stops.
                if (press < static_cast<int>(positions.size())) {
                    std::string name = where;
                    name.append("-tab").append(std::to_string(press + 1)).append("-");
                    name.append(focused).append(".png");
                    after.save(QString::fromStdString(screenshotPath(name)));
                }
            }
            // Over twenty presses at least ten distinct controls must have had the keyboard.
            EXPECT_GE(visited.size(), 10u);

            // Shift+Tab goes back the same way.
            const std::string last = focused;
            // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, and focus has to step
            // back along the form's reverse order.
            pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(focusedControl(window), nextFocus(shown.form(), last, true));
        }
    }
}

// kestrum_xun on scripted services with a ranking in place, its window shown and active.
struct ShownTenDay {
    // The widget is created before fireCreated, so it sees what the created handlers set up. The
    // ranked stocks are added afterwards, and the window is activated last, so key presses reach
    // it.
    ShownTenDay() {
        testApplication();
        widget = std::make_unique<FormWidget>(form);
        form.fireCreated();
        addSixRankedStocks(program);
        showActive(*widget);
    }
    // Destroys the widget first, while the form it shows is still alive inside running.
    ~ShownTenDay() { widget.reset(); }
    std::string focused() { return focusedControl(*widget); }
    QRadioButton* radio(std::string_view name) {
        return static_cast<QRadioButton*>(widget->widgetOf(name));
    }

    // Declaration order is the construction order: services and files exist before running takes
    // them, and program and form are references drawn from running.
    ScriptedServices services;
    MemoryFileSystem files{"/opt/kestrum"};
    Running<tenday::TenDayProgram> running{services, files};
    tenday::TenDayProgram& program = running.program();
    Form& form = running.form();
    std::unique_ptr<FormWidget> widget;
};

// Qt's label keeps a rich-text document with an editing control for a label it may focus;
// a caption Tab reaches has none, before its turn or while it has the keyboard, and looks the
// same with the keyboard as without (the mark is a widget of its own).
TEST(KeyboardOnQt, CaptionsTabReachesStayPlainLabels) {
    testApplication();
    // Qt's internal text control is found by its class name, since there is no public type to cast
    // it to.
    const auto hasTextControl = [](const QLabel* label) {
        for (const QObject* child : label->children()) {
            if (QByteArray(child->metaObject()->className()) == "QWidgetTextControl")
                return true;
        }
        return false;
    };
    for (const ProgramUnderTest& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ShownWindow shown(program);
        shown.show();
        FormWidget& window = shown.widget();
        showActive(window);
        int captions = 0;
        // Only the stops that are labels are checked. The count must come out above zero, so the
        // loop cannot pass by skipping everything.
        for (const std::string& name : focusPositions(shown.form())) {
            if (shown.form().control(name).kind() != ControlKind::Label)
                continue;
            SCOPED_TRACE(name);
            ++captions;
            auto* label = qobject_cast<QLabel*>(window.widgetOf(name));
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(hasTextControl(label)) << "before its turn";
            // This grab is taken before focusing and compared with one taken after, showing that
            // the focus changes no pixel of the label itself.
            const QImage unfocused = label->grab().toImage();
            // TabFocusReason gives the label focus the way a Tab press would.
            label->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(focusedControl(window), name);
            EXPECT_FALSE(hasTextControl(label)) << "with the keyboard";
            EXPECT_EQ(label->grab().toImage(), unfocused);
        }
        EXPECT_GT(captions, 0);
    }
}

TEST(KeyboardOnQt, TenDayArrowsChooseF9ComputesAndCtrlSExports) {
    namespace ids = tenday::ids;
    ShownTenDay shown;
    // The window starts on the quote list; one Tab reaches the first batch radio button.
    ASSERT_EQ(shown.focused(), ids::quoteList);
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(shown.focused(), ids::batchFirst);
    // An arrow within a radio group moves the focus and checks the button, both in the form and in
    // the Qt radio.
    pressKey(Qt::Key_Right);
    EXPECT_EQ(shown.focused(), ids::batchSecond);
    EXPECT_TRUE(shown.form.control(ids::batchSecond).isChecked());
    EXPECT_FALSE(shown.form.control(ids::batchFirst).isChecked());
    EXPECT_TRUE(shown.radio(ids::batchSecond)->isChecked());
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(shown.focused(), ids::rangeBelowZero);
    pressKey(Qt::Key_Up);  // round to the last of the group
    EXPECT_EQ(shown.focused(), ids::rangeAboveTwenty);
    EXPECT_TRUE(shown.form.control(ids::rangeAboveTwenty).isChecked());
    pressKey(Qt::Key_Space);  // on a checked button: it stays checked
    EXPECT_TRUE(shown.radio(ids::rangeAboveTwenty)->isChecked());

    // F9 computes from the six ranked stocks and the chosen batch and range, leaving these three
    // codes.
    pressKey(Qt::Key_F9);
    EXPECT_EQ(codesIn(shown.form, ids::resultList),
              (std::vector<std::string>{"600002", "600003", "600005"}));
    // The answers are used in order: the first is for the Ctrl+S save dialog, the second for the
    // Enter on the export label below.
    shown.services.dialogAnswers = {"/data/keys.txt", "/data/enter.txt"};
    pressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shown.files.files["/data/keys.txt"], exportOf(shown.form, ids::resultList));

    // Space and Enter on a focused label click it.
    while (shown.focused() != ids::exportLabel)
        pressKey(Qt::Key_Tab);
    // Enter on the export label runs the same export, using the second queued path.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(shown.files.files["/data/enter.txt"], exportOf(shown.form, ids::resultList));
    // Emptying the list first means the three rows counted after Space can only come from the
    // heading computing again.
    shown.form.control(ids::resultList).clearRows();
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);  // the list
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);  // "净流入▼"
    ASSERT_EQ(shown.focused(), ids::inflowSortHeading);
    pressKey(Qt::Key_Space);
    EXPECT_EQ(shown.form.control(ids::resultList).rowCount(), 3) << "the heading computed again";

    // Enter on the selected row of a list opens its stock's chart, as a right-click does.
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(shown.focused(), ids::resultList);
    // Down selects a single row; its code is read from the form's own cell so it can be matched
    // against the chart title.
    pressKey(Qt::Key_Down);
    const auto* view = static_cast<QTreeView*>(shown.widget->widgetOf(ids::resultList));
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    const std::string code = shown.form.control(ids::resultList).cell(selected[0].row(), 0);
    pressKey(Qt::Key_Return);
    // The chart opens as one modal. rfind(prefix, 0) == 0 checks that its title starts with the
    // code and a space.
    ASSERT_EQ(shown.services.modalTitles.size(), 1u);
    EXPECT_EQ(shown.services.modalTitles[0].rfind(code + " ", 0), 0u)
        << gbkToUtf8(shown.services.modalTitles[0]);
    // Enter opens no document, which separates it from the double-click action.
    EXPECT_TRUE(shown.services.openedDocuments.empty());
}

TEST(KeyboardOnQt, DailyCtrlOF9AndCtrlSWhileTheEditBoxKeepsItsOwnPaste) {
    namespace ids = daily::ids;
    testApplication();
    ShownWindow shown(dailyProgram());
    // The three example tables are copied into the in-memory file system under the paths that the
    // multi-file answer below gives.
    shown.files.files["/data/flow.txt"] = readExampleTable("资金流向.txt");
    shown.files.files["/data/period.txt"] = readExampleTable("阶段统计.txt");
    shown.files.files["/data/forecast.txt"] = readExampleTable("盈利预测.txt");
    shown.show();
    showActive(shown.widget());
    Form& form = shown.form();
    // The daily window starts with the keyboard on the fund flow import label.
    EXPECT_EQ(focusedControl(shown.widget()), ids::fundFlowImport);

    // One answer holding three paths for a single multi-select dialog. The request records
    // multiSelect.
    shown.services.severalFilesAnswers = {
        {"/data/forecast.txt", "/data/flow.txt", "/data/period.txt"}};
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(shown.services.dialogRequests.size(), 1u);
    EXPECT_TRUE(shown.services.dialogRequests[0].multiSelect);

    // F9 starts the compute and disables its label. pumpUiWorkUntil runs the queued UI work until
    // the label is enabled again, that is, until the compute has finished.
    pressKey(Qt::Key_F9);
    EXPECT_FALSE(form.control(ids::computeLabel).isEnabled()) << "computing";
    ASSERT_TRUE(shown.services.pumpUiWorkUntil(
        [&form] { return form.control(ids::computeLabel).isEnabled(); }));
    ASSERT_GT(form.control(ids::resultList).rowCount(), 0);
    shown.services.dialogAnswers = {"/data/export.txt"};
    pressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shown.files.files["/data/export.txt"], exportOf(form, ids::resultList));

    // Ctrl+V in the edit box, which takes typing, pastes there; on a label it imports.
    shown.services.clipboard = replaceAll(shown.files.files["/data/flow.txt"], "\r\n", "\n");
    QApplication::clipboard()->setText(QStringLiteral("粘贴"));
    while (focusedControl(shown.widget()) != ids::tableTextBox)
        pressKey(Qt::Key_Tab);
    auto* edit = static_cast<QPlainTextEdit*>(shown.widget().widgetOf(ids::tableTextBox));
    // With the cursor at the end, pasted text is appended and can be found with endsWith.
    edit->moveCursor(QTextCursor::End);
    pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(edit->toPlainText().endsWith(QStringLiteral("粘贴")));
    // The import status must not mention the clipboard, showing the paste in the edit box did not
    // trigger an import.
    EXPECT_TRUE(gbkToUtf8(form.control(ids::importStatus).caption()).find("剪贴板") ==
                std::string::npos);
    // Tab leaves the edit box. Ctrl+V there goes to the form, which takes the services' clipboard
    // into the table box.
    pressKey(Qt::Key_Tab);
    pressKey(Qt::Key_V, Qt::ControlModifier);
    // Compared with the file as stored, not with the \n-only copy put on the clipboard.
    EXPECT_TRUE(form.control(ids::tableTextBox).text() == shown.files.files["/data/flow.txt"])
        << "the clipboard's table went in";
}

TEST(KeyboardOnQt, F1OpensTheAboutWindowTabVisitsItsLinksAndEscClosesIt) {
    testApplication();
    // Real QtServices instead of scripted ones, so F1 opens an actual modal window. Registering
    // the widget lets the services find the main window.
    QtServices services;
    MemoryFileSystem files{"/opt/kestrum"};
    Running<daily::DailyProgram> running{services, files};
    FormWidget widget(running.form());
    services.registerWindow(running.form(), &widget);
    running.form().fireCreated();
    showActive(widget);

    std::vector<std::string> links;
    bool closedByEsc = false;
    // The first callback triggers the modal; the second runs while it is shown. A failed ASSERT
    // inside returns only from that callback.
    whileModalShows(
        [] { pressKey(Qt::Key_F1); },
        [&](QWidget* modal) {
            auto* about = modal->findChild<FormWidget*>();
            ASSERT_NE(about, nullptr);
            modal->activateWindow();
            // Waits until the modal is the active window and some widget inside it has the
            // keyboard, so Tab presses reach it.
            ASSERT_TRUE(QTest::qWaitFor([modal] {
                return QApplication::activeWindow() == modal &&
                       QApplication::focusWidget() != nullptr;
            }));
            const QWidget* mark = about->findChild<QWidget*>(QStringLiteral("focusMark"));
            ASSERT_NE(mark, nullptr);
            EXPECT_FALSE(mark->isVisible()) << "opened without the keyboard moving";
            // Four Tabs, recording the focused control of the about window after each one.
            for (int press = 0; press < 4; ++press) {
                pressKey(Qt::Key_Tab);
                links.push_back(focusedControl(*about));
            }
            EXPECT_TRUE(mark->isVisible());
            about->grab().save(QString::fromStdString(screenshotPath("about-donation-link.png")));
            pressKey(Qt::Key_Escape);
            // Read before the helper returns, while the modal's visibility still reflects the
            // Escape press.
            closedByEsc = !modal->isVisible();
        });
    EXPECT_TRUE(closedByEsc);
    namespace about = about_window::ids;
    // The first link had the focus as the window opened.
    EXPECT_EQ(links, (std::vector<std::string>{
                         std::string(about::blogLink), std::string(about::updatesLink),
                         std::string(about::helpLink), std::string(about::donationLink)}));
    EXPECT_TRUE(widget.isVisible()) << "the main window stays";
    // Unregisters the form before the widget and services go out of scope.
    services.unregisterWindow(running.form());
}

}  // namespace
}  // namespace kestrum
