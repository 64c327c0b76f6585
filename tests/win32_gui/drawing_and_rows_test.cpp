// Drawing areas and marked list rows on the Windows backend, under Wine: a chart as GDI paints
// it, compared with its drawing; the pointer's moves over it; a list row's own text colour and
// tip; and a right-click or Enter on a row reaching the form.
// windows.h and commctrl.h come with it, in their order.
#include "platform/win32/form_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/chart/bar_line_chart.h"
#include "support/drawing_check.h"
#include "support/row_events_window.h"
#include "support/scripted_services.h"

#include "shown_program.h"

namespace kestrum::win32 {
namespace {

// The chart's size in the drawing, in the control and in the bitmap read back; all three must
// agree, because the comparison goes pixel for pixel at 96 DPI.
constexpr int kWidth = 796, kHeight = 430;

// Sixty days of inflows swinging between +3 and -2 and prices stepping up and back.
Drawing sixtyDayChart(int pointedSlot) {
    BarLineSeries series;
    for (int i = 0; i < 60; ++i) {
        // The first 28 slots get "10-", the rest "11-", followed by 10 plus i modulo 28; for
        // example, i = 30 gives "11-12".
        series.slotLabels.push_back((i / 28 == 0 ? "10-" : "11-") + std::to_string(10 + i % 28));
        // sin(i / 6) spans -1 to 1, so the bars run from 0.5 - 2.5 = -2 up to 0.5 + 2.5 = 3.
        series.bars.push_back(0.5 + 2.5 * std::sin(i / 6.0));
        // Repeats every nine slots in quarter steps: i = 8 gives 12.0, and i = 9 drops back to
        // 10.0.
        series.line.push_back(10.0 + (i % 9) / 4.0);
    }
    ChartLook look;
    look.barTitle = gbk("十日净流入（亿）");
    look.lineTitle = gbk("价格");
    // The layout is fitted to the pixel size first and then drawn with the pointed slot; the tests
    // expect slot 42 and -1 to draw differently.
    return drawBarLineChart(layOutBarLineChart(series, kWidth, kHeight), pointedSlot, look);
}

// A window with a list (whose handlers note the rows they got) and a drawing area.
struct Fixture : testing::RowEvents {
    // The base's window holds the "list" control the row tests use; the chart is added to it at
    // the size the bitmap is read at.
    WindowDefinition definition() {
        WindowDefinition definition = window(1120, 460, 820, 10);
        ControlDefinition chart =
            makeControl(ControlKind::DrawingArea, "chart", 10, 10, kWidth, kHeight);
        // Writes to the same event list as the row handlers, so a test can check both the order of
        // events and the exact coordinates.
        chart.onPointerMoved = [this](Form&, int x, int y) {
            events.push_back("pointer " + std::to_string(x) + "," + std::to_string(y));
        };
        definition.controls.push_back(chart);
        return definition;
    }
};

// What a control paints, from WM_PRINTCLIENT into a 32-bit bitmap, as 0x00BBGGRR pixels.
class Painted {
  public:
    // Makes the control paint into a memory DC holding a DIB section, copies the pixels out, then
    // frees the GDI objects in reverse order; the control never has to be painted on screen.
    Painted(HWND control, int width, int height) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // With a negative height, pixel (x, y) sits at index y * width + x, which is what at()
        // relies on.
        info.bmiHeader.biHeight = -height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        // PRF_CLIENT asks for the client area only, so the bitmap's origin is the control's client
        // origin, and client-relative row rectangles index it directly.
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        // GDI may batch drawing, so the flush must come before the bits are read.
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        // The DIB section is deleted below, so its pixels must be copied first.
        pixels_.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
        // The bitmap has to be deselected before DeleteObject, because a bitmap still selected
        // into a DC cannot be deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }

    // 0x00RRGGBB in the bitmap, 0x00BBGGRR out.
    Colour at(int x, int y) const {
        const std::uint32_t pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
        // Swaps the red and blue bytes; for example, 0x00112233 (red 0x11, blue 0x33) becomes
        // 0x00332211.
        return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
    }
    bool anyIn(const RECT& area, Colour colour) const {
        // Clips the area to the bitmap and treats right and bottom as exclusive, so a row
        // rectangle wider than the client area never reads past pixels_.
        for (int y = std::max(0, int(area.top)); y < std::min(height_, int(area.bottom)); ++y) {
            for (int x = std::max(0, int(area.left)); x < std::min(width_, int(area.right)); ++x) {
                // Matches within closeColours' tolerance of 40, so anti-aliased text edges can
                // still count.
                if (testing::closeColours(at(x, y), colour, 40))
                    return true;
            }
        }
        return false;
    }
    // For a look at the picture: a BMP file in $KESTRUM_SCREENSHOT_DIR, when that is set.
    void save(const char* name) const {
        // Without the variable nothing is written, and the tests run the same.
        const char* folder = std::getenv("KESTRUM_SCREENSHOT_DIR");
        if (!folder)
            return;
        const std::string path = std::string(folder) + "\\" + name;
        BITMAPFILEHEADER file = {};
        BITMAPINFOHEADER header = {};
        header.biSize = sizeof(header);
        header.biWidth = width_;
        // A negative height keeps the file top-down, so pixels_ can be written as it stands.
        header.biHeight = -height_;
        header.biPlanes = 1;
        header.biBitCount = 32;
        file.bfType = 0x4D42;
        // No palette is written, so the pixel data starts right after the two headers; bfSize adds
        // four bytes per pixel.
        file.bfOffBits = sizeof(file) + sizeof(header);
        file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels_.size() * 4);
        // If the file cannot be opened, the picture is skipped without failing the test.
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(&file, sizeof(file), 1, out);
            std::fwrite(&header, sizeof(header), 1, out);
            std::fwrite(pixels_.data(), 4, pixels_.size(), out);
            std::fclose(out);
        }
    }

  private:
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
};

class DrawingAndRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<FormWindow>(form_, FormWindow::Role::Modal, nullptr);
        ASSERT_FALSE(window_->isDestroyed());
        // Control positions and drawing coordinates only line up one to one at 96 DPI, so any
        // other DPI stops the test early.
        ASSERT_EQ(window_->dpi(), 96) << "the comparison is pixel for pixel";
    }

    Fixture fixture_;
    ScriptedServices services_;
    // Members are built in declaration order, so fixture_ and services_ must be declared before
    // form_, which uses both.
    Form form_{fixture_.definition(), services_};
    std::unique_ptr<FormWindow> window_;
};

TEST_F(DrawingAndRowsTest, GdiPaintsTheDrawingOfAChart) {
    const Drawing drawing = sixtyDayChart(42);
    // The drawing is handed over through the form; the window's control then paints whatever the
    // form holds.
    form_.control("chart").setDrawing(drawing);
    const Painted painted(window_->controlHandle("chart"), kWidth, kHeight);
    painted.save("chart_gdi.bmp");
    // Adapts Painted to the pixel callback compareDrawing expects.
    const auto reader = [&painted](int x, int y) { return painted.at(x, y); };
    const testing::DrawingComparison comparison =
        testing::compareDrawing(drawing, kWidth, kHeight, reader);
    // Requires more than half the area to have been compared, so a comparison that covered few
    // pixels cannot pass on its share alone.
    EXPECT_GT(comparison.compared, kWidth * kHeight / 2);
    // At most 1% of the compared pixels may differ.
    EXPECT_LE(comparison.mismatchShare(), 0.01);
    // Every text box must show some ink, so text that was never drawn is caught.
    EXPECT_EQ(comparison.inkedTextBoxes, comparison.textBoxes);
    // The comparison sees a picture that is not this one.
    EXPECT_GT(testing::compareDrawing(sixtyDayChart(-1), kWidth, kHeight, reader).mismatched, 0);
    // Moving every rectangle item four pixels right must go over the 1% share, which shows the
    // tolerance still catches a misplaced bar.
    Drawing shifted = drawing;
    for (DrawingItem& item : shifted.items) {
        if (auto* bar = std::get_if<DrawnRectangle>(&item))
            bar->x += 4;
    }
    EXPECT_GT(testing::compareDrawing(shifted, kWidth, kHeight, reader).mismatchShare(), 0.01);
}

TEST_F(DrawingAndRowsTest, PointerMovesReachTheFormInTheDrawingsPixels) {
    // SendMessageW returns only after the handler has run, so the event is already recorded;
    // 120,45 comes through unchanged because at 96 DPI control pixels are drawing pixels.
    SendMessageW(window_->controlHandle("chart"), WM_MOUSEMOVE, 0, MAKELPARAM(120, 45));
    EXPECT_EQ(fixture_.events, (std::vector<std::string>{"pointer 120,45"}));
}

TEST_F(DrawingAndRowsTest, ARowShowsItsOwnColourAndTip) {
    Control& list = form_.control("list");
    // Black text on white, so the blue marked row stands out against the list's own colours.
    list.setListColours(0x000000, 0xFFFFFF, 0xFFFFFF);
    list.replaceRows({{"600000", gbk("甲")}, {"000001", gbk("乙")}, {"300750", gbk("丙")}});
    // Only row 1 gets its own text colour and tip; rows 0 and 2 keep the list's.
    list.setRowStyle(1, {0xC00000, gbk("新进入（上一交易日 12-10 不在此列）")});
    HWND native = window_->controlHandle("list");
    RECT client = {};
    GetClientRect(native, &client);
    const Painted painted(native, client.right, client.bottom);
    painted.save("rows_gdi.bmp");
    RECT first = {}, second = {};
    // LVIR_BOUNDS gives each whole row in list client coordinates, which are also the bitmap's
    // coordinates.
    ListView_GetItemRect(native, 0, &first, LVIR_BOUNDS);
    ListView_GetItemRect(native, 1, &second, LVIR_BOUNDS);
    EXPECT_TRUE(painted.anyIn(second, 0xC00000)) << "the marked row's text";
    EXPECT_FALSE(painted.anyIn(first, 0xC00000));
    EXPECT_TRUE(painted.anyIn(first, 0x000000)) << "the list's own text colour";

    // The tip follows the row under the pointer: the window's tip window (owned by it) holds
    // the list's text.
    const auto tipText = [&] {
        // Carries the owner to match into the enumeration callback and the tip window it finds
        // back out.
        struct Search {
            HWND owner;
            HWND found = nullptr;
        } search{window_->handle()};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND candidate, LPARAM data) -> BOOL {
                auto* search = reinterpret_cast<Search*>(data);
                wchar_t className[64] = {};
                GetClassNameW(candidate, className, 64);
                // Both the class and the owner must match, so a tip window belonging to another
                // window is passed over; returning FALSE ends the enumeration at the first match.
                if (std::wstring(className) == TOOLTIPS_CLASSW &&
                    GetWindow(candidate, GW_OWNER) == search->owner) {
                    search->found = candidate;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        wchar_t text[256] = {};
        TOOLINFOW tool = {};
        tool.cbSize = sizeof(tool);
        tool.hwnd = window_->handle();
        // The tool is looked up by the window and the list's own handle, so TTM_GETTEXTW reads the
        // text registered for the list.
        tool.uId = reinterpret_cast<UINT_PTR>(native);
        tool.lpszText = text;
        // Without a tip window, a marker string makes the expectation below fail with a readable
        // value.
        if (!search.found)
            return std::wstring(L"(no tip window)");
        SendMessageW(search.found, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        return std::wstring(text);
    };
    const auto moveTo = [native](const RECT& row) {
        // Thirty pixels into the row and halfway down it, so the point falls inside the row's
        // text.
        SendMessageW(native, WM_MOUSEMOVE, 0,
                     MAKELPARAM(row.left + 30, (row.top + row.bottom) / 2));
    };
    moveTo(second);
    EXPECT_EQ(tipText(), L"新进入（上一交易日 12-10 不在此列）");
    moveTo(first);
    // Row 0 has no style of its own, so the tip is empty once the pointer moves there.
    EXPECT_EQ(tipText(), L"");
}

TEST_F(DrawingAndRowsTest, ARightClickOrEnterOnARowReachesTheFormWithThatRow) {
    Control& list = form_.control("list");
    list.replaceRows({{"600000"}, {"000001"}, {"300750"}});
    HWND native = window_->controlHandle("list");
    RECT third = {};
    ListView_GetItemRect(native, 2, &third, LVIR_BOUNDS);
    // Forty pixels in, at the vertical middle of the third row.
    const LPARAM at = MAKELPARAM(40, (third.top + third.bottom) / 2);
    // The list follows the button until it is released: the release waits in the queue.
    PostMessageW(native, WM_RBUTTONUP, 0, at);
    SendMessageW(native, WM_RBUTTONDOWN, MK_RBUTTON, at);
    // Selects and focuses row 1, so Enter acts on that row and not on row 2, which the right-click
    // reached.
    ListView_SetItemState(native, 1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    SetFocus(native);
    pressKey(VK_RETURN);
    // Both handlers write to one list, so the order of events is checked as well.
    EXPECT_EQ(fixture_.events, (std::vector<std::string>{"right 2", "enter 1"}));
}

}  // namespace
}  // namespace kestrum::win32
