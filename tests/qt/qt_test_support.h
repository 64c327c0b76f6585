// One QApplication for the whole test program (offscreen unless QT_QPA_PLATFORM says
// otherwise), and pixel helpers for grabbed windows.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <string_view>

#include "common/form/form.h"

// Grabbing a window converts images on Qt's thread pool, which hands work over through futexes
// ThreadSanitizer cannot see; the grabbing tests run in the other builds.
#if defined(__SANITIZE_THREAD__)
#define SKIP_GRABS_UNDER_THREAD_SANITIZER() \
    GTEST_SKIP() << "Qt's image thread pool is opaque to ThreadSanitizer"
#else
#define SKIP_GRABS_UNDER_THREAD_SANITIZER() (void)0
#endif

namespace kestrum {

QApplication& testApplication();

// A control's rectangle in window coordinates (frames add their own position).
QRect rectInWindow(const Form& form, std::string_view name);

// Whether some pixel inside the rectangle is within `tolerance` of the colour per channel.
bool rectHasColour(const QImage& image, const QRect& rect, QColor colour, int tolerance = 8);

QColor colourOf(Colour colour);

// Runs `action` on the first modal window that shows while `trigger` runs; a window still open
// after ten seconds is closed so a test fails instead of hanging.
void whileModalShows(const std::function<void()>& trigger,
                     const std::function<void(QWidget*)>& action);

}  // namespace kestrum
