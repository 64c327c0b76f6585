// Paints a Drawing (common/form/drawing.h) with QPainter, one pixel of the drawing to one
// pixel of the widget.
#pragma once

#include <QPainter>

#include "common/form/drawing.h"

namespace kestrum {

class PainterCanvas : public Canvas {
  public:
    explicit PainterCanvas(QPainter& painter) : painter_(painter) {}

    void fillRectangle(const DrawnRectangle& rectangle) override;
    void drawLine(const DrawnLine& line) override;
    void drawText(const DrawnText& text) override;

  private:
    QPainter& painter_;
};

}  // namespace kestrum
