/*
 * Translates what Qt knows of a window's screen into the facts the shared window-fit rules take,
 * and their answers back into Qt coordinates. A point picks its screen, or the primary screen
 * where no screen lies under it, and frameEstimate() stands in for caption and borders before any
 * window shows. layoutScale() hands fittedDpi() sizes in the screen's own pixels and divides its
 * answer back into a factor. positionOnScreen() asks fittedOrigin() once per axis, with the frame
 * added to the window's inside.
 */
#include "platform/qt/screen_fit.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <cmath>

#include "common/platform/window_fit.h"

namespace kestrum {
namespace {

QScreen* screenAt(QPoint point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QSize frameEstimate() {
    const QStyle* style = QApplication::style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return {2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border};
}

double layoutScale(QPoint designedAt, QSize design) {
    const QScreen* screen = screenAt(designedAt);
    if (screen == nullptr)
        return 1;
    const double ratio = screen->devicePixelRatio();
    const QSize area = screen->availableGeometry().size();
    const QSize frame = frameEstimate();
    // In the screen's own pixels, where 96 DPI is 100 %.
    const auto pixels = [ratio](int size) { return static_cast<int>(std::lround(size * ratio)); };
    WindowFitFacts facts;
    facts.screenDpi = pixels(96);
    facts.design = {design.width(), design.height()};
    facts.frame = {pixels(frame.width()), pixels(frame.height())};
    facts.workArea = {pixels(area.width()), pixels(area.height())};
    // fittedDpi() answers in the same pixels as screenDpi, so on a 1.5 screen an answer of 144
    // gives 144 / 144 = 1 and one of 96 gives about 0.67.
    return fittedDpi(facts) / (96.0 * ratio);
}

QPoint positionOnScreen(QPoint wanted, QSize size) {
    const QScreen* screen = screenAt(wanted);
    if (screen == nullptr)
        return wanted;
    const QRect area = screen->availableGeometry();
    const QSize outer = size + frameEstimate();
    return {fittedOrigin(wanted.x(), outer.width(), area.x(), area.width()),
            fittedOrigin(wanted.y(), outer.height(), area.y(), area.height())};
}

}  // namespace kestrum
