// Compares what a backend painted for a Drawing with what the drawing says, for both backends'
// view tests. The parts that do not depend on a font or on smoothing are painted here pixel by
// pixel (the background, the rectangles, the thin straight lines) and compared; text boxes and
// the band around slanted or thick lines are left out of that comparison, and each text box is
// only checked for holding some pixels of its text's colour.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <variant>
#include <vector>

#include "common/form/drawing.h"

namespace kestrum::testing {

// A pixel read from a backend's image, as 0x00BBGGRR.
using PixelReader = std::function<Colour(int x, int y)>;

struct DrawingComparison {
    int compared = 0;        // pixels compared
    int mismatched = 0;      // of those, pixels off by more than the tolerance
    int textBoxes = 0;       // text boxes with a text
    int inkedTextBoxes = 0;  // of those, boxes holding a pixel of their text's colour

    double mismatchShare() const { return compared == 0 ? 1.0 : double(mismatched) / compared; }
};

inline bool closeColours(Colour a, Colour b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int difference =
            static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(difference) > tolerance)
            return false;
    }
    return true;
}

inline DrawingComparison compareDrawing(const Drawing& drawing, int width, int height,
                                        const PixelReader& actual, int tolerance = 40) {
    std::vector<Colour> expected(static_cast<std::size_t>(width) * height, drawing.background);
    std::vector<char> compared(expected.size(), 1);
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    const auto paint = [&](int x, int y, Colour colour) {
        if (inside(x, y)) {
            expected[at(x, y)] = colour;
            compared[at(x, y)] = 1;
        }
    };
    const auto leaveOut = [&](int left, int top, int right, int bottom) {
        for (int y = std::max(0, top); y <= std::min(height - 1, bottom); ++y) {
            for (int x = std::max(0, left); x <= std::min(width - 1, right); ++x)
                compared[at(x, y)] = 0;
        }
    };

    for (const DrawingItem& item : drawing.items) {
        if (const auto* rectangle = std::get_if<DrawnRectangle>(&item)) {
            for (int y = rectangle->y; y < rectangle->y + rectangle->height; ++y) {
                for (int x = rectangle->x; x < rectangle->x + rectangle->width; ++x)
                    paint(x, y, rectangle->colour);
            }
        } else if (const auto* line = std::get_if<DrawnLine>(&item)) {
            const bool straight = line->x1 == line->x2 || line->y1 == line->y2;
            if (straight && line->width == 1) {
                for (int y = std::min(line->y1, line->y2); y <= std::max(line->y1, line->y2); ++y) {
                    for (int x = std::min(line->x1, line->x2); x <= std::max(line->x1, line->x2);
                         ++x)
                        paint(x, y, line->colour);
                }
            } else {
                // Where a smoothed or wide line may touch, step by step along it.
                const int band = line->width + 1;
                const int steps =
                    std::max({std::abs(line->x2 - line->x1), std::abs(line->y2 - line->y1), 1});
                for (int i = 0; i <= steps; ++i) {
                    const int x = line->x1 + (line->x2 - line->x1) * i / steps;
                    const int y = line->y1 + (line->y2 - line->y1) * i / steps;
                    leaveOut(x - band, y - band, x + band, y + band);
                }
            }
        } else if (const auto* text = std::get_if<DrawnText>(&item)) {
            leaveOut(text->x, text->y, text->x + text->width - 1, text->y + text->height - 1);
        }
    }

    DrawingComparison result;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!compared[at(x, y)])
                continue;
            ++result.compared;
            if (!closeColours(actual(x, y), expected[at(x, y)], tolerance))
                ++result.mismatched;
        }
    }
    for (const DrawingItem& item : drawing.items) {
        const auto* text = std::get_if<DrawnText>(&item);
        if (!text || text->text.empty())
            continue;
        ++result.textBoxes;
        bool inked = false;
        for (int y = std::max(0, text->y); !inked && y < std::min(height, text->y + text->height);
             ++y) {
            for (int x = std::max(0, text->x); !inked && x < std::min(width, text->x + text->width);
                 ++x)
                inked = closeColours(actual(x, y), text->colour, 60);
        }
        result.inkedTextBoxes += inked ? 1 : 0;
    }
    return result;
}

}  // namespace kestrum::testing
