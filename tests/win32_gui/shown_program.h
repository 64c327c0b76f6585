// Either program's main window as a native window on scripted services, shown and active, and
// what the keyboard and the screen make of it: keys delivered through the program's own
// message handling (FormWindow::dispatch), and the pixels on the screen.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/form_window.h"
#include "support/program_harness.h"
#include "support/settings_text.h"

namespace kestrum::win32 {

// What is in the thread's queue, delivered the way the program's message loops do.
inline void deliverQueued() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        FormWindow::dispatch(message);
}

// A key pressed and released on the control that has the keyboard (or the active window, or
// the given target), with Ctrl or Shift held as given.
inline void pressKey(WPARAM virtualKey, bool control = false, bool shift = false,
                     HWND target = nullptr) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = control ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    if (!target)
        target = GetFocus() ? GetFocus() : GetActiveWindow();
    PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
    deliverQueued();
    PostMessageW(GetFocus() ? GetFocus() : target, WM_KEYUP, virtualKey, 0xC0000001);
    deliverQueued();
    state[VK_CONTROL] = 0;
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
}

// The pixels a window has drawn in a rectangle of its client area, its controls included, row
// by row. Read from the window itself: the screen may still show an older picture.
struct WindowPixels {
    std::vector<COLORREF> pixels;

    static WindowPixels of(HWND window, const RECT& area) {
        WindowPixels grab;
        const int width = area.right - area.left;
        const int height = area.bottom - area.top;
        HDC source = GetDCEx(window, nullptr, DCX_CACHE);
        HDC memory = CreateCompatibleDC(source);
        HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, area.left, area.top, SRCCOPY);
        SelectObject(memory, old);
        // Top-down rows of 32-bit pixels, blue in the lowest byte.
        BITMAPINFO format = {};
        format.bmiHeader.biSize = sizeof(format.bmiHeader);
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::vector<DWORD> raw(static_cast<std::size_t>(width) * height);
        GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), raw.data(), &format,
                  DIB_RGB_COLORS);
        grab.pixels.reserve(raw.size());
        for (DWORD pixel : raw)
            grab.pixels.push_back(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, source);
        return grab;
    }

    int count(COLORREF colour) const {
        int found = 0;
        for (COLORREF pixel : pixels)
            found += pixel == colour ? 1 : 0;
        return found;
    }
};

// The program's state on scripted services, its main window made from the real definition,
// shown, activated and created.
class ShownProgram {
  public:
    explicit ShownProgram(const ProgramUnderTest& program, int skin = 1)
        : running_(program.start(services, files)) {
        files.files["/opt/kestrum/" + program.settingsFile] = settingsText(std::to_string(skin));
        window_ = std::make_unique<FormWindow>(form(), FormWindow::Role::Modal, nullptr);
        window_->show();
        SetForegroundWindow(window_->handle());
        SetActiveWindow(window_->handle());
        form().fireCreated();
        RedrawWindow(window_->handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        deliverQueued();
    }
    ~ShownProgram() {
        // Hidden first: without a window manager Wine waits for a shown window to go.
        if (!window_->isDestroyed())
            ShowWindow(window_->handle(), SW_HIDE);
        window_.reset();
        services.pumpUiWork();
    }
    ShownProgram(const ShownProgram&) = delete;
    ShownProgram& operator=(const ShownProgram&) = delete;

    Form& form() { return running_->form(); }
    RunningProgram& running() { return *running_; }
    FormWindow& window() { return *window_; }
    HWND control(std::string_view name) { return window_->controlHandle(std::string(name)); }
    std::string focused() {
        const Control* control = window_->controlOf(GetFocus());
        return control ? control->name() : std::string();
    }
    // The control's rectangle in the window's client area, grown on every side.
    RECT clientRect(std::string_view name, int grow = 0) {
        RECT rect{};
        GetWindowRect(control(name), &rect);
        MapWindowPoints(HWND_DESKTOP, window_->handle(), reinterpret_cast<POINT*>(&rect), 2);
        InflateRect(&rect, grow, grow);
        return rect;
    }
    WindowPixels pixels(const RECT& clientArea) {
        return WindowPixels::of(window_->handle(), clientArea);
    }
    void paintNow() {
        RedrawWindow(window_->handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }

    ScriptedServices services;
    MemoryFileSystem files{"/opt/kestrum"};

  private:
    std::unique_ptr<RunningProgram> running_;
    std::unique_ptr<FormWindow> window_;
};

}  // namespace kestrum::win32
