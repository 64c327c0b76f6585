// The programs' windows as a user sees them, on whatever Windows runs them (under Wine, with
// code page 936 and with 1252, and with no font substitutes in the prefix): every text drawn in
// a font that has its glyphs, every text whole and not covered by another control, the
// message box readable and owned by the window that asks, and at 150 % every window on its
// screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "platform/win32/font_choice.h"
#include "platform/win32/form_window.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/window_dpi.h"
#include "support/program_forms.h"

namespace kestrum::win32 {
namespace {

// How many characters of `text` the font draws as the missing glyph (a box). Line ends and
// other control characters draw nothing and are left out.
std::size_t boxesIn(HFONT font, std::wstring text) {
    std::erase_if(text, [](wchar_t c) { return c < L' '; });
    HDC dc = CreateCompatibleDC(nullptr);
    const std::size_t boxes = missingGlyphs(dc, font, text);
    DeleteDC(dc);
    return boxes;
}

HFONT fontOf(HWND control) {
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// What a control shows: its caption, or a list's column titles and cells.
std::wstring textShownBy(const Control& control) {
    std::wstring text = wideFromGbk(control.caption());
    for (const ListColumn& column : control.definition().columns)
        text += wideFromGbk(column.title);
    for (int row = 0; row < control.rowCount(); ++row) {
        for (int column = 0; column < control.columnCount(); ++column)
            text += wideFromGbk(control.cell(row, column));
    }
    if (control.kind() == ControlKind::EditBox)
        text += wideFromGbk(control.text());
    return text;
}

RECT rectInParent(HWND control) {
    RECT rect = {};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool overlap(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

// Where a label's text lies in its parent: measured in the label's font and width, placed as
// the label paints it (a single-line label centres its text vertically).
RECT textRectOf(HWND label, const Control& control) {
    const std::wstring text = wideFromGbk(control.caption());
    const RECT box = rectInParent(label);
    RECT measured = {0, 0, box.right - box.left, 0};
    HDC dc = GetDC(label);
    HGDIOBJ previous = SelectObject(dc, fontOf(label));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    const int height = measured.bottom - measured.top;
    const int top = control.definition().multiLine
                        ? box.top
                        : box.top + std::max(0L, (box.bottom - box.top - height) / 2);
    return {box.left, top, box.left + (measured.right - measured.left), top + height};
}

TEST(CodePage, IsTheOneTheRunAskedFor) {
    const char* wanted = std::getenv("KESTRUM_WINE_CODE_PAGE");
    if (!wanted)
        GTEST_SKIP() << "the run names no code page";
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(wanted)))
        << "the locale that gives this code page is missing: scripts/setup makes it";
}

TEST(WindowFonts, EveryTextOfBothProgramsHasItsGlyphsInTheFontItIsDrawnIn) {
    ProgramForms programs;
    for (Form* form : programs.all()) {
        FormWindow window(*form, FormWindow::Role::Modal, nullptr);
        ASSERT_FALSE(window.isDestroyed());
        for (const Control& control : form->controls()) {
            const std::wstring text = textShownBy(control);
            if (text.empty())
                continue;
            SCOPED_TRACE(control.name());
            HWND native = window.controlHandle(control.name());
            ASSERT_NE(native, nullptr);
            HFONT font = fontOf(native);
            ASSERT_NE(font, nullptr);
            // And whatever the programs write there later: digits, letters, signs.
            EXPECT_EQ(boxesIn(font, text + runTimeCharacters()), 0u);
        }
    }
}

TEST(CoveringFace, ANameNoSystemHasStillGivesAFaceWithEveryGlyph) {
    const std::wstring texts = L"资金流向：已导入 5500 行 ★☆▼ <0 0-20 >20" + runTimeCharacters();
    HDC dc = CreateCompatibleDC(nullptr);
    for (const wchar_t* named : {L"微软雅黑", L"No Such Face"}) {
        const std::wstring face = coveringFace(named, texts);
        EXPECT_EQ(missingGlyphs(dc, face, texts), 0u) << utf8FromWide(named);
    }
    DeleteDC(dc);
}

// Texts of the about windows and of the daily window's import line (with three tables opened
// at once) show whole, and no control that lies above another in the window covers its text
// or its picture.
TEST(WindowLayout, TextsShowWholeAndNothingCoversATextOrThePicture) {
    ProgramForms programs;
    for (Form* form : {&programs.tenDayAbout, &programs.dailyAbout, &programs.dailyForm}) {
        FormWindow window(*form, FormWindow::Role::Modal, nullptr);
        ASSERT_FALSE(window.isDestroyed());
        for (const Control& control : form->controls()) {
            const ControlKind kind = control.kind();
            const bool text = (kind == ControlKind::Label || kind == ControlKind::HyperlinkLabel) &&
                              !control.caption().empty();
            if (!text && kind != ControlKind::PictureBox)
                continue;
            SCOPED_TRACE(gbkToUtf8(form->definition().title) + " " + control.name());
            HWND native = window.controlHandle(control.name());
            const RECT box = rectInParent(native);
            RECT shown = box;
            if (text) {
                shown = textRectOf(native, control);
                EXPECT_LE(shown.bottom - shown.top, box.bottom - box.top) << "cut at the bottom";
                EXPECT_LE(shown.right - shown.left, box.right - box.left) << "cut at the side";
            }
            // Siblings above it in the window paint over it where they overlap.
            for (HWND above = GetWindow(native, GW_HWNDPREV); above;
                 above = GetWindow(above, GW_HWNDPREV)) {
                wchar_t name[64] = {};
                GetWindowTextW(above, name, 64);
                EXPECT_FALSE(overlap(shown, rectInParent(above)))
                    << "covered by the control showing \"" << utf8FromWide(name) << "\"";
            }
        }
    }
}

// The message box: owned by the window that asks, which takes no input until it is closed;
// over that window; its text in a font with every glyph and whole; Esc closes it.
TEST(MessageDialog, IsOwnedByTheAskingWindowReadableAndClosedByEsc) {
    Win32Services services;
    WindowDefinition definition;
    definition.title = "main";
    definition.x = 100;
    definition.y = 100;
    definition.width = 600;
    definition.height = 400;
    Form form(definition, services);
    FormWindow window(form, FormWindow::Role::Modal, nullptr);
    window.show();
    services.registerWindow(form, window.handle());

    struct Seen {
        HWND owner = nullptr;
        HWND dialog = nullptr;
        HWND dialogOwner = nullptr;
        bool ownerEnabled = true;
        std::size_t boxes = 1;
        bool textWhole = false;
        bool overOwner = false;
        bool onScreen = false;
    };
    static Seen seen;
    seen = Seen{};
    seen.owner = window.handle();
    const std::wstring text =
        L"先依次选择左侧三个按钮加入东方财富PC版内导出的数据\r\n具体看右下方 "
        L"关于 里的的帮助文件";
    // Looks at the box from inside its own message loop, then presses Esc in it.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND dialog = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND candidate, LPARAM found) -> BOOL {
                wchar_t title[64] = {};
                GetWindowTextW(candidate, title, 64);
                if (IsWindowVisible(candidate) && std::wstring(title) == L"信息：") {
                    *reinterpret_cast<HWND*>(found) = candidate;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&dialog));
        if (!dialog)
            return;
        KillTimer(nullptr, timer);
        seen.dialog = dialog;
        seen.dialogOwner = GetWindow(dialog, GW_OWNER);
        seen.ownerEnabled = IsWindowEnabled(seen.owner) != FALSE;
        HWND label = nullptr;
        for (HWND child = GetWindow(dialog, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[32] = {};
            GetClassNameW(child, name, 32);
            if (_wcsicmp(name, L"Static") == 0)
                label = child;
        }
        if (label) {
            const int length = GetWindowTextLengthW(label);
            std::wstring shown(static_cast<std::size_t>(length) + 1, L'\0');
            GetWindowTextW(label, shown.data(), length + 1);
            shown.resize(static_cast<std::size_t>(length));
            seen.boxes = boxesIn(fontOf(label), shown);
            RECT client = {};
            GetClientRect(label, &client);
            RECT measured = {0, 0, client.right, 0};
            HDC dc = GetDC(label);
            HGDIOBJ previous = SelectObject(dc, fontOf(label));
            DrawTextW(dc, shown.c_str(), length, &measured,
                      DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
            SelectObject(dc, previous);
            ReleaseDC(label, dc);
            seen.textWhole = measured.bottom <= client.bottom && measured.right <= client.right;
        }
        RECT box = {}, owner = {};
        GetWindowRect(dialog, &box);
        GetWindowRect(seen.owner, &owner);
        const POINT centre = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        seen.overOwner = PtInRect(&owner, centre) != FALSE;
        const RECT area = workAreaNear(dialog);
        seen.onScreen = box.left >= area.left && box.top >= area.top && box.right <= area.right &&
                        box.bottom <= area.bottom;
        HWND focus = GetFocus();
        PostMessageW(focus ? focus : dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    services.messageBox(gbkFromWide(text));
    ASSERT_NE(seen.dialog, nullptr) << "no box titled 信息：";
    EXPECT_EQ(seen.dialogOwner, window.handle());
    EXPECT_FALSE(seen.ownerEnabled) << "the asking window still took input";
    EXPECT_EQ(seen.boxes, 0u);
    EXPECT_TRUE(seen.textWhole);
    EXPECT_TRUE(seen.overOwner);
    EXPECT_TRUE(seen.onScreen);
    EXPECT_FALSE(IsWindow(seen.dialog));
    EXPECT_TRUE(IsWindowEnabled(window.handle()));
    services.unregisterWindow(form);
}

// The windows grow with the screen's scaling as far as the screen allows and lie wholly
// within its work area. ctest's kestrum_test_win32_gui_150_percent runs this on a 1920 x 1080
// screen at 150 % (the prefix's LogPixels 144; KESTRUM_EXPECTED_DPI says so), the other runs
// on an unscaled 1280 x 1024 one.
TEST(HighDpi, EveryWindowFitsTheScreenItOpensOn) {
    ProgramForms programs;
    for (Form* form : programs.all()) {
        SCOPED_TRACE(gbkToUtf8(form->definition().title));
        FormWindow window(*form, FormWindow::Role::Modal, nullptr);
        ASSERT_FALSE(window.isDestroyed());
        if (const char* expected = std::getenv("KESTRUM_EXPECTED_DPI")) {
            ASSERT_EQ(window.dpi(), std::atoi(expected)) << "the screen is not scaled as asked";
        }
        window.show();
        RECT outer = {};
        GetWindowRect(window.handle(), &outer);
        const RECT area = workAreaNear(window.handle());
        EXPECT_GE(outer.left, area.left);
        EXPECT_GE(outer.top, area.top);
        EXPECT_LE(outer.right, area.right);
        EXPECT_LE(outer.bottom, area.bottom);
        EXPECT_LE(window.layoutDpi(), window.dpi());
        if (window.dpi() > 96) {
            EXPECT_GT(window.layoutDpi(), 96) << "grown with the screen";
        }
        // The controls and fonts follow the layout: the bottom row is inside the window.
        RECT client = {};
        GetClientRect(window.handle(), &client);
        for (const Control& control : form->controls()) {
            if (!control.definition().parent.empty())
                continue;
            const RECT rect = rectInParent(window.controlHandle(control.name()));
            EXPECT_LE(rect.bottom, client.bottom) << control.name();
            EXPECT_LE(rect.right, client.right) << control.name();
        }
    }
}

}  // namespace
}  // namespace kestrum::win32
