/*
 * Implements the Canvas calls on a GDI device context, scaling every coordinate and width from
 * 96-dpi pixels to the canvas's DPI with MulDiv. Lines select pens that are cached by colour and
 * scaled width, created on first use and deleted in the destructor. Rectangles fill through the
 * stock DC brush, and text selects a font supplied by the caller's function. The constructor
 * records the context's current pen and font so that the destructor can select them back before it
 * deletes the cached pens.
 */
#include "platform/win32/gdi_canvas.h"

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace kestrum::win32 {

GdiCanvas::GdiCanvas(HDC dc, int dpi, std::function<HFONT(int pixelHeight)> fontOfHeight)
    : dc_(dc),
      dpi_(dpi),
      fontOfHeight_(std::move(fontOfHeight)),
      originalPen_(GetCurrentObject(dc, OBJ_PEN)),
      originalFont_(GetCurrentObject(dc, OBJ_FONT)) {
    // Text drawn by DrawTextW then leaves the background behind its glyphs unpainted.
    SetBkMode(dc_, TRANSPARENT);
}

GdiCanvas::~GdiCanvas() {
    SelectObject(dc_, originalPen_);
    SelectObject(dc_, originalFont_);
    for (auto& [key, handle] : pens_)
        DeleteObject(handle);
}

HPEN GdiCanvas::pen(COLORREF colour, int width) {
    const auto key = std::make_pair(colour, width);
    if (auto it = pens_.find(key); it != pens_.end())
        return it->second;
    // Square ends, so that a wide line covers its end points as a thin one does.
    LOGBRUSH brush = {BS_SOLID, colour, 0};
    HPEN handle = width <= 1
                      ? CreatePen(PS_SOLID, 1, colour)
                      : ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER,
                                     static_cast<DWORD>(width), &brush, 0, nullptr);
    pens_[key] = handle;
    return handle;
}

void GdiCanvas::fillRectangle(const DrawnRectangle& rectangle) {
    // Empty or inverted rectangles draw nothing. Each edge is scaled on its own, so rectangles
    // that touch keep touching: x 10, width 5 at 120 dpi gives left 13 (12.5 rounded) and right 19
    // (18.75).
    if (rectangle.width <= 0 || rectangle.height <= 0)
        return;
    const RECT area = {scaled(rectangle.x), scaled(rectangle.y),
                       scaled(rectangle.x + rectangle.width),
                       scaled(rectangle.y + rectangle.height)};
    SetDCBrushColor(dc_, rectangle.colour);
    FillRect(dc_, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void GdiCanvas::drawLine(const DrawnLine& line) {
    // A width that scales to 0 is still drawn one pixel wide.
    const int width = std::max(1, scaled(line.width));
    SelectObject(dc_, pen(line.colour, width));
    const int x2 = scaled(line.x2), y2 = scaled(line.y2);
    MoveToEx(dc_, scaled(line.x1), scaled(line.y1), nullptr);
    LineTo(dc_, x2, y2);
    // A thin line leaves out its last point.
    if (width == 1)
        SetPixelV(dc_, x2, y2, line.colour);
}

void GdiCanvas::drawText(const DrawnText& text) {
    const std::wstring wide = wideFromGbk(text.text);
    if (wide.empty())
        return;
    // The height is passed unscaled, and the supplied function gives the font for it.
    SelectObject(dc_, fontOfHeight_(text.pixelHeight));
    SetTextColor(dc_, text.colour);
    RECT box = {scaled(text.x), scaled(text.y), scaled(text.x + text.width),
                scaled(text.y + text.height)};
    // DT_VCENTER works only with DT_SINGLELINE, and DT_NOPREFIX draws & as itself.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    switch (text.alignment) {
        case TextAlignment::Left:
            format |= DT_LEFT;
            break;
        case TextAlignment::Centre:
            format |= DT_CENTER;
            break;
        case TextAlignment::Right:
            format |= DT_RIGHT;
            break;
    }
    DrawTextW(dc_, wide.c_str(), static_cast<int>(wide.size()), &box, format);
}

}  // namespace kestrum::win32
