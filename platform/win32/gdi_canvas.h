// Paints a Drawing (common/form/drawing.h) into a GDI device context, the drawing's pixels
// scaled to the window's DPI like every control's.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <utility>

#include "common/form/drawing.h"

namespace kestrum::win32 {

class GdiCanvas : public Canvas {
  public:
    // fontOfHeight gives the window's face at a pixel height (before scaling); the canvas
    // does not own those fonts.
    GdiCanvas(HDC dc, int dpi, std::function<HFONT(int pixelHeight)> fontOfHeight);
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;
    ~GdiCanvas() override;

    void fillRectangle(const DrawnRectangle& rectangle) override;
    void drawLine(const DrawnLine& line) override;
    void drawText(const DrawnText& text) override;

  private:
    int scaled(int pixels) const { return MulDiv(pixels, dpi_, 96); }
    HPEN pen(COLORREF colour, int width);

    HDC dc_;
    int dpi_;
    std::function<HFONT(int)> fontOfHeight_;
    HGDIOBJ originalPen_;
    HGDIOBJ originalFont_;
    std::map<std::pair<COLORREF, int>, HPEN> pens_;
};

}  // namespace kestrum::win32
