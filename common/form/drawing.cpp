/*
 * Paints a Drawing onto a Canvas: first the background, then the items in list order, so later
 * items cover earlier ones.
 */
#include "common/form/drawing.h"

namespace kestrum {

void paintDrawing(const Drawing& drawing, int width, int height, Canvas& canvas) {
    // The background is one rectangle from the origin over the given size.
    canvas.fillRectangle({0, 0, width, height, drawing.background});
    for (const DrawingItem& item : drawing.items) {
        if (const auto* rectangle = std::get_if<DrawnRectangle>(&item))
            canvas.fillRectangle(*rectangle);
        else if (const auto* line = std::get_if<DrawnLine>(&item))
            canvas.drawLine(*line);
        else if (const auto* text = std::get_if<DrawnText>(&item))
            canvas.drawText(*text);
    }
}

}  // namespace kestrum
