/*
 * Paints a drawing-area control's Drawing at the widget's current size through a PainterCanvas,
 * and reports every pointer move to the form by the control's name, in the widget's own pixels.
 */
#include "platform/qt/drawing_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/painter_canvas.h"

namespace kestrum {

DrawingWidget::DrawingWidget(Form& form, const Control& control, QWidget* parent)
    : QWidget(parent), form_(form), control_(control) {
    // Moves are told with no button held as well.
    setMouseTracking(true);
    // Qt does not erase the background before each paint, so whatever paintEvent leaves unpainted
    // keeps its earlier pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawingWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    PainterCanvas canvas(painter);
    paintDrawing(control_.drawing(), width(), height(), canvas);
}

void DrawingWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    form_.movePointer(control_.name(), position.x(), position.y());
}

}  // namespace kestrum
