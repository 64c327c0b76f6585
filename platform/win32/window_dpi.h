// The DPI a window is drawn at and the work area of the monitor it is on, with the functions
// that Windows 10 1607 added looked up at run time (before them one system DPI holds for every
// window).
#pragma once

#include <windows.h>

namespace kestrum::win32 {

// The window's DPI (GetDpiForWindow), else the system's; 96 when neither is known.
int dpiOfWindow(HWND window);

// The outer size of a window with that style whose inside is width × height, at `dpi`.
RECT windowRectForClient(int width, int height, DWORD style, DWORD exStyle, int dpi);

// The work area (the screen less the task bar) of the monitor nearest to the window or the
// rectangle, in screen pixels.
RECT workAreaNear(HWND window);
RECT workAreaNear(const RECT& rect);

}  // namespace kestrum::win32
