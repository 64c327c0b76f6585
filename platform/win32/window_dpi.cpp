/*
 * Works out a window's DPI, the outer rectangle a style needs around a given client size, and the
 * nearest monitor's work area. The per-DPI user32 functions are looked up by name once per
 * process, and each falls back to its system-wide call where Windows lacks it.
 */
#include "platform/win32/window_dpi.h"

namespace kestrum::win32 {
namespace {

// Null when user32 does not export `name`; the caller casts it to the signature it expects.
template <typename Function>
Function user32Function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

RECT workAreaOf(HMONITOR monitor) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // A null monitor or a failed query falls back to the primary monitor's work area.
    if (monitor && GetMonitorInfoW(monitor, &info))
        return info.rcWork;
    RECT area = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

}  // namespace

int dpiOfWindow(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

RECT windowRectForClient(int width, int height, DWORD style, DWORD exStyle, int dpi) {
    RECT rect = {0, 0, width, height};
    using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = user32Function<AdjustFunction>("AdjustWindowRectExForDpi");
    // Without the per-DPI variant the borders follow the system DPI and `dpi` is ignored.
    if (adjustForDpi)
        adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return rect;
}

RECT workAreaNear(HWND window) {
    return workAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

RECT workAreaNear(const RECT& rect) {
    return workAreaOf(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST));
}

}  // namespace kestrum::win32
