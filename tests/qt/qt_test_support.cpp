/*
 * Builds the one QApplication every Qt test shares and gives the tests pixel helpers for grabbed
 * windows. A control's rectangle comes from its definition in window coordinates, the grabbed
 * image is then searched inside that rectangle for a colour, and colourOf turns the program's
 * packed colour value into the QColor that search compares against.
 */
#include "qt_test_support.h"

#include <cstdlib>

#include "platform/qt/window_faces.h"

namespace kestrum {

// argc and argv are static because QApplication keeps references to them for as long as it lives.
QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "kestrum_test_qt";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every widget of every test, static ones included.
    static QApplication* application = [] {
        // The platform is only forced to offscreen when the environment names none, and it must be
        // set before the QApplication below is built, which reads it then.
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        substituteWindowFaces();
        return new QApplication(argc, argv);
    }();
    return *application;
}

QRect rectInWindow(const Form& form, std::string_view name) {
    const ControlDefinition& control = form.control(name).definition();
    QRect rect(control.x, control.y, control.width, control.height);
    // Only one level of parent is added: a control at 10,10 inside a frame at 100,50 gives 110,60.
    if (!control.parent.empty()) {
        const ControlDefinition& frame = form.control(control.parent).definition();
        rect.translate(frame.x, frame.y);
    }
    return rect;
}

bool rectHasColour(const QImage& image, const QRect& rect, QColor colour, int tolerance) {
    // Clipping keeps pixelColor inside the image; a rectangle wholly outside leaves an empty range
    // and the result is false.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel must be within tolerance, inclusive, and alpha is not compared.
            if (std::abs(pixel.red() - colour.red()) <= tolerance &&
                std::abs(pixel.green() - colour.green()) <= tolerance &&
                std::abs(pixel.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

QColor colourOf(Colour colour) {
    // Red is the low byte, green the next and blue the third, so 0x0000FF gives (255, 0, 0).
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace kestrum
