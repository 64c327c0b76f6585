// The native window of a form, driven the way Windows drives it: messages sent to the real
// controls, and the form's state read back from both sides. Runs under Wine on a display.
#include "platform/win32/form_window.h"

#include <shlobj.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/charset.h"
#include "platform/win32/font_choice.h"
#include "support/scripted_services.h"

namespace kestrum::win32 {
namespace {

// Reads at most 511 characters plus the terminator; the wstring stops at the first null.
std::wstring windowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Same as windowText, but for one cell, with room for 255 characters.
std::wstring listCell(HWND list, int row, int column) {
    wchar_t text[256] = {};
    ListView_GetItemText(list, row, column, text, 256);
    return text;
}

// A window with one of each kind of control; the handlers count what reached them.
struct Fixture {
    // Each handler bumps its own counter, and the tests read these back after sending messages.
    int presses = 0, releases = 0, rightPresses = 0, destroyings = 0, refreshes = 0;
    std::vector<std::string> dropped;
    std::vector<int> doubleClickedRows;
    bool controlsAliveAtDestroying = false;
    // Null until SetUp sets it, which is why the destroying handler checks it before it looks up a
    // control.
    FormWindow* window = nullptr;

    WindowDefinition definition() {
        WindowDefinition definition;
        // The form holds text as GBK; the tests expect the native side to show the same characters
        // as UTF-16.
        definition.title = gbk("测试窗口");
        definition.x = 10;
        definition.y = 10;
        definition.width = 600;
        definition.height = 400;
        ControlDefinition label =
            makeControl(ControlKind::Label, "computeLabel", 10, 10, 100, 24, gbk("计算"));
        label.onLeftPressed = [this](Form&) { ++presses; };
        label.onLeftReleased = [this](Form&) { ++releases; };
        label.onRightPressed = [this](Form&) { ++rightPresses; };
        definition.controls.push_back(label);
        definition.controls.push_back(
            makeControl(ControlKind::Frame, "rangeFrame", 10, 50, 300, 48));
        // Both radios sit in rangeFrame at y 8 in the frame's coordinates: the first at x 10, the
        // second at x 100. Only the first starts checked.
        for (const char* name : {"firstRadio", "secondRadio"}) {
            ControlDefinition radio = makeControl(ControlKind::RadioButton, name,
                                                  name == std::string("firstRadio") ? 10 : 100, 8,
                                                  24, 32, {}, "rangeFrame");
            radio.checked = name == std::string("firstRadio");
            definition.controls.push_back(radio);
        }
        definition.controls.push_back(
            makeControl(ControlKind::EditBox, "tableEditBox", 10, 110, 280, 200));
        ControlDefinition list =
            makeControl(ControlKind::ListView, "resultList", 300, 110, 280, 200);
        list.columns = {{gbk("代码"), 100}, {gbk("名称"), 120}};
        list.onRowDoubleClicked = [this](Form&, int row) { doubleClickedRows.push_back(row); };
        definition.controls.push_back(list);
        definition.accelerators.push_back({Key::F5, [this](Form&) { ++refreshes; }});
        definition.onFilesDropped = [this](Form&, const std::vector<std::string>& paths) {
            dropped = paths;
        };
        definition.onDestroying = [this](Form&) {
            ++destroyings;
            // Records whether the edit box's native window still exists when the handler runs,
            // which shows the handler runs before the controls are torn down.
            controlsAliveAtDestroying = window && IsWindow(window->controlHandle("tableEditBox"));
        };
        return definition;
    }
};

class FormWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<FormWindow>(form_, FormWindow::Role::Modal, nullptr);
        // Set after construction, so nothing that runs during construction may depend on it.
        fixture_.window = window_.get();
        // Not shown: the controls work the same, and a hidden window closes at once under
        // Wine without a window manager (a shown one waits two seconds for it).
        ASSERT_FALSE(window_->isDestroyed());
    }

    HWND control(const char* name) { return window_->controlHandle(name); }

    Fixture fixture_;
    ScriptedServices services_;
    Form form_{fixture_.definition(), services_};
    std::unique_ptr<FormWindow> window_;
};

TEST_F(FormWindowTest, ListRowsAndCellsFollowTheFormWithTheirChineseText) {
    Control& list = form_.control("resultList");
    HWND native = control("resultList");
    // appendRow returns the new row's index; the second row is then addressed as 1 directly.
    const int row = list.appendRow();
    list.setCell(row, 0, "600000");
    list.setCell(row, 1, gbk("浦发银行"));
    list.appendRow();
    list.setCell(1, 1, gbk("平安银行"));
    EXPECT_EQ(ListView_GetItemCount(native), 2);
    EXPECT_EQ(listCell(native, 0, 0), L"600000");
    EXPECT_EQ(listCell(native, 0, 1), L"浦发银行");
    // Row 1's first column was never set, so it reads as empty.
    EXPECT_EQ(listCell(native, 1, 0), L"");
    EXPECT_EQ(listCell(native, 1, 1), L"平安银行");

    // Clearing the form's rows must also empty the native list.
    list.clearRows();
    EXPECT_EQ(ListView_GetItemCount(native), 0);
}

TEST_F(FormWindowTest, ADoubleClickOnAListRowReachesTheFormWithThatRow) {
    Control& list = form_.control("resultList");
    // Three rows with "0", "1" and "2" in the first column.
    for (int row = 0; row < 3; ++row)
        list.setCell(list.appendRow(), 0, std::to_string(row));
    HWND native = control("resultList");
    RECT second = {};
    ListView_GetItemRect(native, 1, &second, LVIR_BOUNDS);
    struct Case {
        const char* name;
        POINT at;
        std::vector<int> rows;
    };
    // x 150 lies in the second column, past the first column's 100 pixels. The second point is
    // five row heights below row 1; with 17-pixel rows spanning 17 to 34, that is y 119, past row
    // 2's bottom at 51, so no row is hit.
    const Case cases[] = {
        {"on the second row, in its second column", {150, (second.top + second.bottom) / 2}, {1}},
        {"below the last row", {20, second.bottom + 5 * (second.bottom - second.top)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty list, so a row left over from the case before cannot pass
        // the check.
        fixture_.doubleClickedRows.clear();
        const LPARAM at = MAKELPARAM(c.at.x, c.at.y);
        // What the mouse makes of a double-click: down, up, double-click, up.
        SendMessageW(native, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(native, WM_LBUTTONUP, 0, at);
        SendMessageW(native, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(native, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(fixture_.doubleClickedRows, c.rows);
    }
}

TEST_F(FormWindowTest, ListColoursReachTheNativeList) {
    // The three arguments are text colour, text background and list background, read back in that
    // order by the three macros below.
    form_.control("resultList").setListColours(0x0000FFu, 0x00FF00u, 0x2A69FFu);
    HWND native = control("resultList");
    EXPECT_EQ(ListView_GetTextColor(native), 0x0000FFu);
    EXPECT_EQ(ListView_GetTextBkColor(native), 0x00FF00u);
    EXPECT_EQ(ListView_GetBkColor(native), 0x2A69FFu);
}

TEST_F(FormWindowTest, EditTextGoesBothWays) {
    HWND edit = control("tableEditBox");
    form_.control("tableEditBox").setText(gbk("序号 代码\r\n1 600000"));
    EXPECT_EQ(windowText(edit), L"序号 代码\r\n1 600000");

    // What the user types lands in the form as GBK; a character GBK lacks becomes "?".
    SendMessageW(edit, EM_SETSEL, 0, -1);
    // With everything selected, the replacement takes the place of the whole text. The emoji is a
    // surrogate pair that must become a single "?" in the form.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"名称\r\n\U0001F600x"));
    EXPECT_EQ(form_.control("tableEditBox").text(), gbk("名称\r\n?x"));
}

TEST_F(FormWindowTest, TheEditBoxTakesTextsLongerThanTheDefaultLimit) {
    std::string longText;
    // 2000 lines of 48 letters plus CRLF are 50 characters each, so 100000 in all, well over an
    // edit control's default limit.
    for (int line = 0; line < 2000; ++line)
        longText += std::string(48, 'a') + "\r\n";
    form_.control("tableEditBox").setText(longText);
    // Every character must arrive, which needs the box's limit raised.
    EXPECT_EQ(GetWindowTextLengthW(control("tableEditBox")), 100000);
}

TEST_F(FormWindowTest, LabelMouseMessagesCallTheBoundHandlers) {
    HWND label = control("computeLabel");
    SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The second press of a double click comes as a double click; it counts as a press.
    SendMessageW(label, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageW(label, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    // Two presses: the first button-down and the double-click.
    EXPECT_EQ(fixture_.presses, 2);
    EXPECT_EQ(fixture_.releases, 2);
    EXPECT_EQ(fixture_.rightPresses, 1);
    // The label captures the mouse on a press, and each release must let it go.
    EXPECT_NE(GetCapture(), label);  // the release gave the mouse back
}

TEST_F(FormWindowTest, ADisabledLabelTakesNoClicksAndItsCaptionFollows) {
    Control& label = form_.control("computeLabel");
    // Leading spaces and the ellipsis must pass through to the native caption unchanged.
    label.setCaption(gbk("   计算..."));
    label.setEnabled(false);
    EXPECT_EQ(windowText(control("computeLabel")), L"   计算...");
    EXPECT_FALSE(IsWindowEnabled(control("computeLabel")));
    // Sent straight to the disabled label, past the input that Windows would refuse, so the check
    // is on the form's own handling.
    SendMessageW(control("computeLabel"), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(fixture_.presses, 0);
}

TEST_F(FormWindowTest, ARadioClickChecksItAndClearsTheOtherOfItsFrame) {
    HWND first = control("firstRadio");
    HWND second = control("secondRadio");
    EXPECT_EQ(Button_GetCheck(first), BST_CHECKED);
    // The buttons sit inside the frame; the click still reaches the form.
    EXPECT_EQ(GetParent(second), control("rangeFrame"));
    // BM_CLICK acts like a user click; the form's checked state must follow, and the other radio
    // in the frame must clear.
    SendMessageW(second, BM_CLICK, 0, 0);
    EXPECT_TRUE(form_.control("secondRadio").isChecked());
    EXPECT_FALSE(form_.control("firstRadio").isChecked());
    EXPECT_EQ(Button_GetCheck(second), BST_CHECKED);
    EXPECT_EQ(Button_GetCheck(first), BST_UNCHECKED);

    // Checking from the form must update the native button too.
    form_.control("firstRadio").setChecked(true);  // a handler's choice shows as well
    EXPECT_EQ(Button_GetCheck(first), BST_CHECKED);
}

TEST_F(FormWindowTest, ColoursOfTheEditBoxAndOfARadioInsideAFrameComeFromTheForm) {
    form_.control("tableEditBox").setBackgroundColour(0x2A69FFu);
    form_.control("tableEditBox").setTextColour(0x000000u);
    form_.control("rangeFrame").setBackgroundColour(0x112233u);
    HDC dc = GetDC(control("tableEditBox"));
    // Sent to the parent window as the edit box itself would send it; the brush returned and the
    // DC's background must both carry the form's colour.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(window_->handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(control("tableEditBox"))));
    LOGBRUSH description = {};
    GetObjectW(brush, sizeof(description), &description);
    EXPECT_EQ(description.lbColor, 0x2A69FFu);
    EXPECT_EQ(GetBkColor(dc), 0x2A69FFu);
    ReleaseDC(control("tableEditBox"), dc);

    // A radio button without a colour of its own shows its frame's colour.
    dc = GetDC(control("firstRadio"));
    // Sent to the frame, because the radio's parent is the frame; the radio has no colour of its
    // own, so the frame's is returned.
    brush = reinterpret_cast<HBRUSH>(SendMessageW(control("rangeFrame"), WM_CTLCOLORSTATIC,
                                                  reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(control("firstRadio"))));
    GetObjectW(brush, sizeof(description), &description);
    EXPECT_EQ(description.lbColor, 0x112233u);
    ReleaseDC(control("firstRadio"), dc);
}

TEST_F(FormWindowTest, ControlsSitAtTheDefinitionsPositionsScaledByTheWindowsDpi) {
    struct Case {
        const char* name;
        int x, y, width, height;  // at 96 DPI, relative to the parent's client area
    };
    const Case cases[] = {
        {"computeLabel", 10, 10, 100, 24},
        {"rangeFrame", 10, 50, 300, 48},
        {"secondRadio", 100, 8, 24, 32},  // inside the frame
        {"resultList", 300, 110, 280, 200},
    };
    // Each expected value is scaled with MulDiv; for example, a width of 100 at 144 DPI becomes
    // 150.
    const int dpi = window_->layoutDpi();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND native = control(c.name);
        RECT rect;
        GetWindowRect(native, &rect);
        // Converts the screen rectangle, treated as two points, into the parent's client
        // coordinates, which are the coordinates the definition uses.
        MapWindowPoints(HWND_DESKTOP, GetParent(native), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, MulDiv(c.x, dpi, 96));
        EXPECT_EQ(rect.top, MulDiv(c.y, dpi, 96));
        EXPECT_EQ(rect.right - rect.left, MulDiv(c.width, dpi, 96));
        EXPECT_EQ(rect.bottom - rect.top, MulDiv(c.height, dpi, 96));
    }
    RECT client;
    GetClientRect(window_->handle(), &client);
    // The definition's 600 by 400 is the client area, not the outer frame.
    EXPECT_EQ(client.right, MulDiv(600, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(400, dpi, 96));
}

// What Explorer hands a window that takes files: a DROPFILES block with wide paths.
HDROP dropOf(const std::vector<std::wstring>& paths) {
    // Each path keeps its own null inside the wstring, and a final null ends the list, so the
    // block is double-null-terminated.
    std::wstring list;
    for (const std::wstring& path : paths)
        list += path + L'\0';
    list += L'\0';
    // GHND makes the memory moveable and zero-filled; it must hold the header followed by the
    // whole list.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the list's offset from the block's start, right after the header; fWide marks the
    // paths as UTF-16.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    // files + 1 points just past the DROPFILES header, where pFiles says the list begins.
    list.copy(reinterpret_cast<wchar_t*>(files + 1), list.size());
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST_F(FormWindowTest, DroppedFilesReachTheFormAsUtf8PathsInTheirOrder) {
    SendMessageW(window_->handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(dropOf({L"C:\\表格\\盈利预测.txt", L"D:\\😀.txt"})), 0);
    // The emoji lies outside the BMP, so its surrogate pair must come through as one four-byte
    // UTF-8 character.
    EXPECT_EQ(fixture_.dropped, (std::vector<std::string>{"C:\\表格\\盈利预测.txt", "D:\\😀.txt"}));
}

TEST_F(FormWindowTest, AToolTipIsAddedOnceAndFollowsItsText) {
    Control& label = form_.control("computeLabel");
    label.setToolTip(gbk("已导入：资金流向"));
    // A second text must replace the first, not register another tool.
    label.setToolTip(gbk("已导入：阶段统计"));
    HWND tips = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) -> BOOL {
            wchar_t className[64] = {};
            GetClassNameW(candidate, className, 64);
            // Enumeration goes on to the end, so if the thread has several tip windows, the last
            // one found is kept.
            if (std::wstring(className) == TOOLTIPS_CLASSW)
                *reinterpret_cast<HWND*>(found) = candidate;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tips));
    ASSERT_NE(tips, nullptr);
    // One tool after two setToolTip calls, so a repeated call updates rather than adds.
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[256] = {};
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = window_->handle();
    // The tool is keyed by the window and the label's handle.
    tool.uId = reinterpret_cast<UINT_PTR>(control("computeLabel"));
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), L"已导入：阶段统计");
    // Drawn in a face that has its glyphs: the system's tip font may have no Chinese ones.
    HDC dc = CreateCompatibleDC(nullptr);
    // missingGlyphs must report none of the tip's characters as lacking a glyph in the tip's font.
    EXPECT_EQ(missingGlyphs(dc, reinterpret_cast<HFONT>(SendMessageW(tips, WM_GETFONT, 0, 0)),
                            std::wstring(text)),
              0u);
    DeleteDC(dc);
}

// What is in the thread's queue, delivered the way the program's message loops do.
void deliverQueued() {
    MSG message;
    // Uses FormWindow::dispatch instead of plain dispatching, so posted keys pass through the
    // form's accelerator handling.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        FormWindow::dispatch(message);
}

// Counts the F5 presses that reach a control.
LRESULT CALLBACK f5Counter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR seen) {
    // Counts only F5 presses and hands every message on, so the control behaves as before.
    if (message == WM_KEYDOWN && wParam == VK_F5)
        ++*reinterpret_cast<int*>(seen);
    return DefSubclassProc(window, message, wParam, lParam);
}

void countF5s(HWND control, int& seen) {
    // Subclass id 1 is the one RemoveWindowSubclass must name later.
    SetWindowSubclass(control, f5Counter, 1, reinterpret_cast<DWORD_PTR>(&seen));
}

TEST_F(FormWindowTest, F5RunsTheAcceleratorFromWhicheverControlHasTheKeyboard) {
    struct Case {
        const char* name;
        const char* control;  // null: the window itself
        WPARAM key;
        int refreshes;
    };
    // The last case checks that a key with no binding runs nothing.
    const Case cases[] = {
        {"from the list", "resultList", VK_F5, 1},
        {"from the edit box", "tableEditBox", VK_F5, 1},
        {"from a radio button", "firstRadio", VK_F5, 1},
        {"from the window", nullptr, VK_F5, 1},
        {"a key that is not bound", "resultList", VK_F6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture_.refreshes = 0;
        HWND target = c.control ? control(c.control) : window_->handle();
        // Posted rather than sent, so the keys go through the queue and deliverQueued, where the
        // accelerator is matched.
        PostMessageW(target, WM_KEYDOWN, c.key, 1);
        PostMessageW(target, WM_KEYUP, c.key, 0xC0000001);
        deliverQueued();
        EXPECT_EQ(fixture_.refreshes, c.refreshes);
    }
    // The bound key does not reach the control as well.
    int f5sSeen = 0;
    countF5s(control("tableEditBox"), f5sSeen);
    PostMessageW(control("tableEditBox"), WM_KEYDOWN, VK_F5, 1);
    deliverQueued();
    // The accelerator used up the key, so the edit box's subclass never saw it, while the handler
    // still ran once.
    EXPECT_EQ(f5sSeen, 0);
    EXPECT_EQ(fixture_.refreshes, 1);
    // Removed before the test ends, so the callback no longer points at f5sSeen.
    RemoveWindowSubclass(control("tableEditBox"), f5Counter, 1);
}

TEST(FormWindowAccelerators, AWindowThatBindsNoKeyLeavesItToTheControl) {
    ScriptedServices services;
    WindowDefinition definition;
    definition.title = "window";
    definition.width = 200;
    definition.height = 100;
    definition.controls.push_back(makeControl(ControlKind::EditBox, "edit", 0, 0, 100, 50));
    Form form(definition, services);
    FormWindow window(form, FormWindow::Role::Modal, nullptr);
    HWND edit = window.controlHandle("edit");
    int f5sSeen = 0;
    countF5s(edit, f5sSeen);
    PostMessageW(edit, WM_KEYDOWN, VK_F5, 1);
    deliverQueued();
    // With no binding, dispatch leaves F5 to the edit box, which sees it once.
    EXPECT_EQ(f5sSeen, 1);
    RemoveWindowSubclass(edit, f5Counter, 1);
}

TEST_F(FormWindowTest, ClosingRunsTheWillBeDestroyedHandlerOnceWhileTheControlsExist) {
    // The window is not shown, so the close destroys it before SendMessageW returns.
    SendMessageW(window_->handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(window_->isDestroyed());
    EXPECT_EQ(fixture_.destroyings, 1);
    EXPECT_TRUE(fixture_.controlsAliveAtDestroying);
    window_.reset();
    // Destroying the FormWindow object after the close must not run the handler a second time.
    EXPECT_EQ(fixture_.destroyings, 1);
    // Changes after the window went are not mirrored anywhere (and do not crash).
    form_.control("computeLabel").setCaption("x");
}

TEST_F(FormWindowTest, ACloseWhileStartingWaitsForTheCreatedHandler) {
    // While the window is starting, a close is only recorded and the window stays.
    window_->setStarting(true);
    SendMessageW(window_->handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(window_->isDestroyed());
    EXPECT_EQ(fixture_.destroyings, 0);
    window_->setStarting(false);
    // Once starting is over, the recorded close is carried out: the handler runs and the window
    // goes.
    window_->closeIfRequested();
    EXPECT_TRUE(window_->isDestroyed());
    EXPECT_EQ(fixture_.destroyings, 1);
}

// Whether a WM_QUIT arrives within the time, delivering everything else meanwhile.
bool quitArrives(DWORD milliseconds) {
    const ULONGLONG until = GetTickCount64() + milliseconds;
    while (GetTickCount64() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Returns at the first WM_QUIT; everything else is dispatched plainly, not through
            // FormWindow::dispatch.
            if (message.message == WM_QUIT)
                return true;
            DispatchMessageW(&message);
        }
        // Waits up to 20 ms for new input rather than spinning, and returns at once if some
        // arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return false;
}

TEST(FormWindowRole, OnlyTheMainWindowsCloseEndsTheMessageLoop) {
    ScriptedServices services;
    WindowDefinition definition;
    definition.title = "window";
    definition.width = 200;
    definition.height = 100;
    // A fresh form and window for each role, so the two cases share no window state.
    for (const FormWindow::Role role : {FormWindow::Role::Main, FormWindow::Role::Modal}) {
        const bool main = role == FormWindow::Role::Main;
        SCOPED_TRACE(main ? "main" : "modal");
        Form form(definition, services);
        FormWindow window(form, role, nullptr);
        PostMessageW(window.handle(), WM_CLOSE, 0, 0);
        // The main window must post a quit within two seconds; the modal one is given 300 ms,
        // because no quit is expected and a shorter wait keeps the test fast.
        EXPECT_EQ(quitArrives(main ? 2000 : 300), main);
        // Both roles destroy their window on close; only the quit differs.
        EXPECT_TRUE(window.isDestroyed());
    }
}

}  // namespace
}  // namespace kestrum::win32
