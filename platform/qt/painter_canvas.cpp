/*
 * Each method turns one shape of a Drawing into calls on the QPainter the canvas was built with,
 * using the shape's own coordinates and converting colours and text through toQColor and
 * toQString.
 */
#include "platform/qt/painter_canvas.h"

#include <QFont>
#include <QPen>

#include "platform/qt/qt_text.h"
#include "platform/qt/window_faces.h"

namespace kestrum {

void PainterCanvas::fillRectangle(const DrawnRectangle& rectangle) {
    // A zero or negative width or height draws nothing.
    if (rectangle.width <= 0 || rectangle.height <= 0)
        return;
    painter_.fillRect(rectangle.x, rectangle.y, rectangle.width, rectangle.height,
                      toQColor(rectangle.colour));
}

void PainterCanvas::drawLine(const DrawnLine& line) {
    // Straight lines stay on whole pixels; slanted ones are smoothed.
    const bool slanted = line.x1 != line.x2 && line.y1 != line.y2;
    painter_.setRenderHint(QPainter::Antialiasing, slanted);
    QPen pen(toQColor(line.colour));
    pen.setWidth(line.width);
    // A square cap reaches half the pen width past each end point, so the pixels at both ends are
    // covered.
    pen.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen);
    painter_.drawLine(line.x1, line.y1, line.x2, line.y2);
    // Smoothing is switched off again so that later fills and text are not left antialiased.
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

void PainterCanvas::drawText(const DrawnText& text) {
    // The face is always FontSpec's default, and only the pixel height comes from the text.
    painter_.setFont(windowFont(FontSpec().face, text.pixelHeight, false));
    painter_.setPen(toQColor(text.colour));
    // Text is always centred vertically in its box; only the horizontal placement follows
    // text.alignment.
    Qt::Alignment alignment = Qt::AlignVCenter;
    switch (text.alignment) {
        case TextAlignment::Left:
            alignment |= Qt::AlignLeft;
            break;
        case TextAlignment::Centre:
            alignment |= Qt::AlignHCenter;
            break;
        case TextAlignment::Right:
            alignment |= Qt::AlignRight;
            break;
    }
    painter_.drawText(QRect(text.x, text.y, text.width, text.height), alignment,
                      toQString(text.text));
}

}  // namespace kestrum
