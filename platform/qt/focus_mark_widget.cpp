/*
 * Draws the keyboard focus frame as a hidden child of the window that neither takes focus nor
 * receives mouse events; showAround sets its colour, band width and geometry, raises and shows it,
 * and paintEvent fills four edge bands of that width.
 */
#include "platform/qt/focus_mark_widget.h"

#include <QPainter>

namespace kestrum {

FocusMarkWidget::FocusMarkWidget(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No background is painted, so the middle between the bands shows the controls beneath.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusMarkWidget::showAround(const QRect& outer, const QColor& colour, int width) {
    colour_ = colour;
    width_ = width;
    setGeometry(outer);
    // Raised again at each showing, so siblings made after the mark do not cover it.
    raise();
    show();
    update();
}

void FocusMarkWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    // Four bands along the edges; the inside stays see-through.
    painter.fillRect(QRect(0, 0, area.width(), width_), colour_);
    // For a mark 30 high with width 2, the bottom band covers rows 28 and 29.
    painter.fillRect(QRect(0, area.height() - width_, area.width(), width_), colour_);
    painter.fillRect(QRect(0, 0, width_, area.height()), colour_);
    painter.fillRect(QRect(area.width() - width_, 0, width_, area.height()), colour_);
}

}  // namespace kestrum
