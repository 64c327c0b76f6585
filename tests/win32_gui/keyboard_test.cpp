// Both programs' native windows with the keyboard alone, under Wine: Tab goes through the
// window's tab order with a mark on the screen in both skins, arrows move within a radio
// group, Space and Enter click a focused label, the keys do what their controls' clicks do, and
// Esc closes the about window.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/about/about_window.h"
#include "common/about/about_window_ids.h"
#include "common/charset.h"
#include "common/form/focus_mark.h"
#include "common/form/keyboard_focus.h"
#include "common/gbk_text.h"
#include "shown_program.h"
#include "support/example_tables.h"
#include "support/ranked_stocks.h"

namespace kestrum::win32 {
namespace {

// For each program and both skins, each of twenty Tab presses must land on the stop nextFocus
// gives for the previous one and add mark-coloured pixels around it; Shift+Tab must then step back
// to nextFocus's stop with the reverse flag set.
TEST(KeyboardOnWindows, TwentyTabsGoThroughTheOrderEachWithAMarkOnScreen) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        for (int skin : {1, 2}) {
            SCOPED_TRACE(std::string(program.name) + " skin " + std::to_string(skin));
            ShownProgram shown(program, skin);
            const std::vector<std::string> positions = focusPositions(shown.form());
            std::string focused = shown.focused();
            EXPECT_EQ(focused, positions.front()) << "the first stop has the focus at start";
            // No mark is drawn until the keyboard is used; after the Tabs the window must report
            // it shown.
            EXPECT_FALSE(shown.window().showsFocusMark());

            // What each mark's region looks like before the keyboard is used.
            const int reach = MulDiv(kFocusMarkGap + kFocusMarkWidth, shown.window().dpi(), 96);
            std::set<std::string> visited;
            for (int press = 0; press < 20; ++press) {
                const std::string from = focused;
                // The stop Tab should reach is worked out before the press, so its region and
                // colour are known and the count taken before the press is the baseline.
                const std::optional<FocusMark> coming =
                    focusMarkOf(shown.form(), nextFocus(shown.form(), from, false));
                ASSERT_TRUE(coming.has_value());
                const RECT region = shown.clientRect(coming->control, reach);
                shown.paintNow();
                // A mark with no colour of its own is counted in the system window-text colour.
                const COLORREF colour =
                    coming->colour ? *coming->colour : GetSysColor(COLOR_WINDOWTEXT);
                // Text already in that colour inside the region is in this baseline and drops out
                // of the difference below.
                const int before = shown.pixels(region).count(colour);

                pressKey(VK_TAB);
                focused = shown.focused();
                EXPECT_EQ(focused, nextFocus(shown.form(), from, false)) << "Tab " << press + 1;
                visited.insert(focused);
                shown.paintNow();
                const int after = shown.pixels(region).count(colour);
                // A frame at least as long as the shorter side of its region, twice.
                const int frame = 2 * std::min(region.right - region.left - 2 * reach,
                                               region.bottom - region.top - 2 * reach);
                EXPECT_GE(after - before, frame / 2)
                    << focused << ": the mark shows (" << before << " -> " << after << ")";
            }
            // Twenty presses must reach at least ten different stops, so the order cannot keep
            // cycling among a few controls.
            EXPECT_GE(visited.size(), 10u);
            EXPECT_TRUE(shown.window().showsFocusMark());

            const std::string last = focused;
            // The third argument holds Shift, which reverses the direction.
            pressKey(VK_TAB, false, true);
            EXPECT_EQ(shown.focused(), nextFocus(shown.form(), last, true)) << "Shift+Tab";
        }
    }
}

// Returns the text up to and including its count-th CRLF, or the whole text if it has fewer. For
// "a\r\nb\r\nc" and 2 it gives "a\r\nb\r\n"; a count of 0 gives an empty string. Lines ended by a
// bare LF are not counted.
std::string firstLines(const std::string& text, int count) {
    std::size_t start = 0;
    for (int line = 0; line < count; ++line) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            return text;
        start = end + 2;
    }
    return text.substr(0, start);
}

TEST(KeyboardOnWindows, TenDayArrowsChooseF9ComputesAndCtrlSExports) {
    namespace ids = tenday::ids;
    ShownProgram shown(tenDayProgram());
    auto& program = dynamic_cast<Running<tenday::TenDayProgram>&>(shown.running()).program();
    // The stocks must be in place before F9 so that the result list holds the three codes checked
    // below.
    addSixRankedStocks(program);
    Form& form = shown.form();
    ASSERT_EQ(shown.focused(), ids::quoteList);
    pressKey(VK_TAB);
    ASSERT_EQ(shown.focused(), ids::batchFirst);
    // An arrow inside the batch group moves the focus and the check together: the form's model and
    // the native buttons must both show the new choice, and the old button must be unchecked.
    pressKey(VK_RIGHT);
    EXPECT_EQ(shown.focused(), ids::batchSecond);
    EXPECT_TRUE(form.control(ids::batchSecond).isChecked());
    EXPECT_EQ(Button_GetCheck(shown.control(ids::batchSecond)), BST_CHECKED);
    EXPECT_EQ(Button_GetCheck(shown.control(ids::batchFirst)), BST_UNCHECKED);
    pressKey(VK_TAB);
    ASSERT_EQ(shown.focused(), ids::rangeBelowZero);
    pressKey(VK_UP);  // round to the last of the group
    EXPECT_EQ(shown.focused(), ids::rangeAboveTwenty);
    EXPECT_TRUE(form.control(ids::rangeAboveTwenty).isChecked());

    pressKey(VK_F9);
    EXPECT_EQ(codesIn(form, ids::resultList),
              (std::vector<std::string>{"600002", "600003", "600005"}));
    // The answers are used in order: the first by Ctrl+S here, the second by the Space export
    // below.
    shown.services.dialogAnswers = {"/data/keys.txt", "/data/space.txt"};
    pressKey('S', true);
    EXPECT_EQ(shown.files.files["/data/keys.txt"], exportOf(form, ids::resultList));

    // Space on the focused "导出" exports again.
    while (shown.focused() != ids::exportLabel)
        pressKey(VK_TAB);
    pressKey(VK_SPACE);
    EXPECT_EQ(shown.files.files["/data/space.txt"], exportOf(form, ids::resultList));
    // Enter on the focused "计算" computes again.
    form.control(ids::resultList).clearRows();
    while (shown.focused() != ids::computeLabel)
        pressKey(VK_TAB, false, true);
    pressKey(VK_RETURN);
    EXPECT_EQ(form.control(ids::resultList).rowCount(), 3);

    // Enter on the selected row of a list opens its stock's chart, as a right-click does.
    while (shown.focused() != ids::resultList)
        pressKey(VK_TAB);
    HWND list = shown.control(ids::resultList);
    // Row 1 is the second result, 600003, so the modal's title must begin with that code.
    ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pressKey(VK_RETURN);
    ASSERT_EQ(shown.services.modalTitles.size(), 1u);
    // rfind at position 0 is a starts-with test. No opened documents shows that Enter took the
    // chart path and nothing else.
    EXPECT_EQ(shown.services.modalTitles[0].rfind("600003 ", 0), 0u);
    EXPECT_TRUE(shown.services.openedDocuments.empty());
}

TEST(KeyboardOnWindows, DailyCtrlOF9AndCtrlSWhileTheEditBoxKeepsItsOwnPaste) {
    namespace ids = daily::ids;
    ShownProgram shown(dailyProgram());
    // The sample tables' first lines: the edit box of Wine takes its time over a whole market.
    shown.files.files["/data/flow.txt"] = firstLines(readExampleTable("资金流向.txt"), 300);
    shown.files.files["/data/period.txt"] = firstLines(readExampleTable("阶段统计.txt"), 300);
    shown.files.files["/data/forecast.txt"] = firstLines(readExampleTable("盈利预测.txt"), 300);
    Form& form = shown.form();
    EXPECT_EQ(shown.focused(), ids::fundFlowImport);

    // One multi-select answer carries all three tables, so Ctrl+O must make exactly one dialog
    // request with multiSelect set.
    shown.services.severalFilesAnswers = {
        {"/data/forecast.txt", "/data/flow.txt", "/data/period.txt"}};
    pressKey('O', true);
    ASSERT_EQ(shown.services.dialogRequests.size(), 1u);
    EXPECT_TRUE(shown.services.dialogRequests[0].multiSelect);

    pressKey(VK_F9);
    // While the computation runs, the compute label is disabled. UI work is pumped until the label
    // is enabled again, and the assert fails if it never is.
    EXPECT_FALSE(form.control(ids::computeLabel).isEnabled()) << "computing";
    ASSERT_TRUE(shown.services.pumpUiWorkUntil(
        [&form] { return form.control(ids::computeLabel).isEnabled(); }));
    ASSERT_GT(form.control(ids::resultList).rowCount(), 0);
    shown.services.dialogAnswers = {"/data/export.txt"};
    pressKey('S', true);
    EXPECT_EQ(shown.files.files["/data/export.txt"], exportOf(form, ids::resultList));

    // Ctrl+V in the edit box, which takes typing, pastes there; on a label it imports.
    shown.services.clipboard = replaceAll(shown.files.files["/data/flow.txt"], "\r\n", "\n");
    const std::wstring pasted = L"粘贴";
    // After SetClipboardData the system owns the global memory, so it is not freed here.
    ASSERT_TRUE(OpenClipboard(shown.window().handle()));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
    auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
    pasted.copy(copy, pasted.size());
    copy[pasted.size()] = L'\0';
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    while (shown.focused() != ids::tableTextBox)
        pressKey(VK_TAB);
    HWND edit = shown.control(ids::tableTextBox);
    // Any selection is cleared, so the paste adds to the box's text and does not replace selected
    // text.
    SendMessageW(edit, EM_SETSEL, -1, -1);
    pressKey('V', true);
    // The import status does not mention the clipboard, so the program's import did not run.
    EXPECT_NE(gbkToUtf8(form.control(ids::tableTextBox).text()).find("粘贴"), std::string::npos);
    EXPECT_EQ(gbkToUtf8(form.control(ids::importStatus).caption()).find("剪贴板"),
              std::string::npos);
    // Esc in the edit box leaves the window open.
    pressKey(VK_ESCAPE);
    // Anything the Esc posted is handled before the window is checked.
    deliverQueued();
    EXPECT_FALSE(shown.window().isDestroyed());
    // Tab moves the focus off the edit box onto a label, where Ctrl+V is the program's import from
    // the scripted clipboard.
    pressKey(VK_TAB);
    pressKey('V', true);
    EXPECT_TRUE(form.control(ids::tableTextBox).text() == shown.files.files["/data/flow.txt"])
        << "the clipboard's table went in";
}

TEST(KeyboardOnWindows, AboutWindowTabsThroughItsLinksAndClosesOnEsc) {
    ShownProgram shown(dailyProgram());
    MemoryFileSystem files{"/opt/kestrum"};
    Form about(aboutWindow(AboutVariant::Daily, files), shown.services);
    // The about window is a modal owned by the main window. It is shown and made active before
    // fireCreated, so the focus starts on the donation link.
    FormWindow window(about, FormWindow::Role::Modal, shown.window().handle());
    window.show();
    SetForegroundWindow(window.handle());
    SetActiveWindow(window.handle());
    about.fireCreated();
    deliverQueued();
    namespace ids = about_window::ids;
    // Gives the name of the about window's control that has the focus, or an empty string if none
    // of them has it.
    auto focused = [&window] {
        const Control* control = window.controlOf(GetFocus());
        return control ? control->name() : std::string();
    };
    EXPECT_EQ(focused(), ids::donationLink);
    std::vector<std::string> links;
    // Four Tabs go through the other three links and wrap back to the first.
    for (int press = 0; press < 4; ++press) {
        pressKey(VK_TAB);
        links.push_back(focused());
    }
    EXPECT_EQ(links, (std::vector<std::string>{
                         std::string(ids::blogLink), std::string(ids::updatesLink),
                         std::string(ids::helpLink), std::string(ids::donationLink)}));
    // On the focused link, the window hidden: Wine closes a hidden window at once.
    HWND link = GetFocus();
    ShowWindow(window.handle(), SW_HIDE);
    pressKey(VK_ESCAPE, false, false, link);
    deliverQueued();
    EXPECT_TRUE(window.isDestroyed());
    // Closing the about window leaves its owner, the main window, open.
    EXPECT_FALSE(shown.window().isDestroyed());
}

}  // namespace
}  // namespace kestrum::win32
