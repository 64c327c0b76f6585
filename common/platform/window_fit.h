// How large a window is drawn on the screen it opens on, and where. The windows are designed
// in pixels at 100 %; a screen scaled to 150 % draws them half as large again, which on a
// 1920 × 1080 screen puts the bottom row of a window designed 762 pixels high below the edge.
// So a window takes its screen's scale, lowered as far as needed for the window, frame
// included, to fit the screen's work area, but never below 100 %: a screen too small for the
// design at 100 % shows it at 100 %, as it would without any scaling.
//
// The rules are pure; each backend gathers the facts (its screen's DPI and work area, its
// frame) and lays the window out at the DPI they give.
//
//     WindowFitFacts facts{dpi, {1140, 762}, {frameWidth, frameHeight}, workArea};
//     const int layoutDpi = fittedDpi(facts);  // sizes: round(size * layoutDpi / 96)
//     const int x = fittedOrigin(50, outerWidth, workArea.x, workArea.width);
#pragma once

namespace kestrum {

struct PixelSize {
    int width = 0;
    int height = 0;
};

struct WindowFitFacts {
    int screenDpi = 96;  // the screen's scale as a DPI: 96 is 100 %, 144 is 150 %
    PixelSize design;    // the window's inside at 100 %
    PixelSize frame;     // what caption and borders add to it on that screen, in its pixels
    PixelSize workArea;  // the screen's work area in its pixels; 0 when not known
};

// `size` drawn at `dpi`, rounded as the layout rounds it.
int scaledToDpi(int size, int dpi);

// The screen's DPI, or the largest lower one, but not below 96, at which the window and its
// frame fit the work area. A DPI of 96 or less, or an unknown work area, is kept as it is.
int fittedDpi(const WindowFitFacts& facts);

// Where a window `size` long starts along one axis of an area: at `wanted` when it fits there,
// else moved back just far enough to end with the area, and never before the area's start.
int fittedOrigin(int wanted, int size, int areaStart, int areaSize);

}  // namespace kestrum
