// A picture as data: what a drawing area shows, as filled rectangles, lines and texts in the
// control's own pixels (the window definition's units, origin at its top left), painted in
// order over a background. The logic makes a Drawing; a backend paints it through a Canvas,
// the one small interface each toolkit implements (QPainter, GDI), scaling to the screen as
// it does for every control.
//
//     Drawing drawing;
//     drawing.background = 0x000000;
//     drawing.add(DrawnRectangle{10, 20, 4, 50, 0x0000FF});
//     form.control(ids::chart).setDrawing(std::move(drawing));
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/form/window_definition.h"

namespace kestrum {

struct DrawnRectangle {
    int x = 0, y = 0, width = 0, height = 0;
    Colour colour = 0;
};

// From (x1, y1) to (x2, y2), both ends included.
struct DrawnLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Colour colour = 0;
    int width = 1;
};

enum class TextAlignment { Left, Centre, Right };

// One line of text in a box: aligned across it as told, centred down it, clipped to it.
struct DrawnText {
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;  // GBK
    Colour colour = 0;
    int pixelHeight = 12;  // in the window's usual face ("微软雅黑")
    TextAlignment alignment = TextAlignment::Left;
};

using DrawingItem = std::variant<DrawnRectangle, DrawnLine, DrawnText>;

struct Drawing {
    Colour background = 0;
    std::vector<DrawingItem> items;

    // drawing.add(DrawnLine{...}): the item goes on top of the ones before.
    template <typename Item>
    void add(Item item) {
        items.emplace_back(std::in_place_type<Item>, std::move(item));
    }
};

class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual void fillRectangle(const DrawnRectangle& rectangle) = 0;
    virtual void drawLine(const DrawnLine& line) = 0;
    virtual void drawText(const DrawnText& text) = 0;
};

// The background over the whole area, then every item in order.
void paintDrawing(const Drawing& drawing, int width, int height, Canvas& canvas);

}  // namespace kestrum
