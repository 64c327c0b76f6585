// The programs' windows as a user sees them, on whatever Windows runs them (under Wine, with
// code page 936 and with 1252, and with no font substitutes in the prefix): every text drawn in
// a font that has its glyphs, every text whole and not covered by another control, the
// message box readable and owned by the window that asks, and at 150 % every window on its
// screen.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/about/about_window.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "platform/win32/font_choice.h"
#include "platform/win32/form_window.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/window_dpi.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"

namespace kestrum::win32 {
namespace {

// How many characters of `text` the font draws as the missing glyph (a box). Line ends and
// other control characters draw nothing and are left out.
std::size_t boxesIn(HFONT font, std::wstring text) {
    std::erase_if(text, [](wchar_t c) { return c < L' '; });
    if (text.empty())
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return static_cast<std::size_t>(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}));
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

// The texts every window of both programs shows while in use.
struct ProgramWindows {
    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram tenDay{services, files};
    daily::DailyProgram daily{services, files};
    Form tenDayForm{tenday::mainWindow(tenDay), services};
    Form dailyForm{daily::mainWindow(daily), services};
    Form tenDayAbout{aboutWindow(AboutVariant::TenDay, files), services};
    Form dailyAbout{aboutWindow(AboutVariant::Daily, files), services};

    ProgramWindows() {
        for (const std::string_view list : {tenday::ids::quoteList, tenday::ids::resultList}) {
            Control& rows = tenDayForm.control(list);
            const int row = rows.appendRow();
            for (const auto& [column, text] :
                 {std::pair{0, "600000"}, {1, "浦发银行"}, {2, "7.5"}, {3, "-1.2"}, {4, "12.3亿"}})
                rows.setCell(row, column, gbk(text));
        }
        tenDayForm.control(tenday::ids::statusLine)
            .setCaption(gbk("共3117只股票  数据时间 12-11 14:40"));
        tenDayForm.control(tenday::ids::musicLabel).setCaption(gbk("★Maelis翻倍啦☆"));
        dailyForm.control(daily::ids::importStatus).setCaption(threeTables());
        dailyForm.control(daily::ids::tableTextBox)
            .setText(gbk("序号 代码 名称 最新 涨幅% 主力净流入\r\n1 600000 浦发银行 7.50 1.20 "
                         "1.05亿\r\n"));
        Control& results = dailyForm.control(daily::ids::resultList);
        const int row = results.appendRow();
        for (const auto& [column, text] : {std::pair{0, "600000"},
                                           {1, "浦发银行"},
                                           {2, "7.5"},
                                           {3, "1.2"},
                                           {4, "1.05亿"},
                                           {5, "-3.5"},
                                           {6, "12"}})
            results.setCell(row, column, gbk(text));
    }

    static std::string threeTables() {
        return gbk("资金流向：已导入 5500 行；阶段统计：已导入 5441 行；盈利预测：已导入 5434 行");
    }

    std::vector<Form*> all() { return {&tenDayForm, &dailyForm, &tenDayAbout, &dailyAbout}; }
};

TEST(CodePage, IsTheOneTheRunAskedFor) {
    const char* wanted = std::getenv("KESTRUM_WINE_CODE_PAGE");
    if (!wanted)
        GTEST_SKIP() << "the run names no code page";
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(wanted)))
        << "the locale that gives this code page is missing: scripts/setup makes it";
}

TEST(WindowFonts, EveryTextOfBothProgramsHasItsGlyphsInTheFontItIsDrawnIn) {
    ProgramWindows programs;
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

TEST(WindowFonts, TipsAreReadable) {
    ProgramWindows programs;
    // The daily window's import labels say in their tips whether their table is in.
    daily::onMainWindowCreated(programs.daily, programs.dailyForm);
    FormWindow window(programs.dailyForm, FormWindow::Role::Modal, nullptr);
    HWND tips = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(candidate, name, 64);
            if (std::wstring(name) != TOOLTIPS_CLASSW)
                return TRUE;
            *reinterpret_cast<HWND*>(found) = candidate;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&tips));
    ASSERT_NE(tips, nullptr);
    ASSERT_NE(fontOf(tips), nullptr);
    const std::wstring tip =
        wideFromGbk(programs.dailyForm.control(daily::ids::fundFlowImport).toolTip());
    ASSERT_FALSE(tip.empty());
    EXPECT_EQ(boxesIn(fontOf(tips), tip + runTimeCharacters()), 0u);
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
    ProgramWindows programs;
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

// Run on a screen at 150 % (the prefix's LogPixels 144) of 1920 x 1080: the windows grow with
// the scale as far as the screen allows and lie wholly within its work area.
TEST(HighDpi, EveryWindowFitsTheScreenItOpensOn) {
    ProgramWindows programs;
    for (Form* form : programs.all()) {
        SCOPED_TRACE(gbkToUtf8(form->definition().title));
        FormWindow window(*form, FormWindow::Role::Modal, nullptr);
        ASSERT_FALSE(window.isDestroyed());
        if (window.dpi() <= 96)
            GTEST_SKIP() << "the screen is at 100 %";
        window.show();
        RECT outer = {};
        GetWindowRect(window.handle(), &outer);
        const RECT area = workAreaNear(window.handle());
        EXPECT_GE(outer.left, area.left);
        EXPECT_GE(outer.top, area.top);
        EXPECT_LE(outer.right, area.right);
        EXPECT_LE(outer.bottom, area.bottom);
        EXPECT_GT(window.layoutDpi(), 96) << "grown with the screen";
        EXPECT_LE(window.layoutDpi(), window.dpi());
        // The controls and fonts follow the layout: the bottom row is inside the window.
        RECT client = {};
        GetClientRect(window.handle(), &client);
        for (const Control& control : form->controls()) {
            const RECT rect = rectInParent(window.controlHandle(control.name()));
            if (!control.definition().parent.empty())
                continue;
            EXPECT_LE(rect.bottom, client.bottom) << control.name();
        }
    }
}

}  // namespace
}  // namespace kestrum::win32
