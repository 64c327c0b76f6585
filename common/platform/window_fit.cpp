/*
 * Computes the scale and position a backend lays a window out with: fittedDpi searches downward
 * through scaledToDpi, and fittedOrigin clamps one axis.
 */
#include "common/platform/window_fit.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

int scaledToDpi(int size, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(size) * dpi / 96.0));
}

int fittedDpi(const WindowFitFacts& facts) {
    int dpi = facts.screenDpi;
    if (dpi <= 96 || facts.workArea.width <= 0 || facts.workArea.height <= 0)
        return dpi;
    const auto fits = [&facts](int candidate) {
        return scaledToDpi(facts.design.width, candidate) + facts.frame.width <=
                   facts.workArea.width &&
               scaledToDpi(facts.design.height, candidate) + facts.frame.height <=
                   facts.workArea.height;
    };
    // Example: DPI 144, design height 762, frame 40, work area 1080: 132 gives 1048 + 40, too
    // tall, while 131 gives 1040 + 40 and is kept.
    while (dpi > 96 && !fits(dpi))
        --dpi;
    return dpi;
}

int fittedOrigin(int wanted, int size, int areaStart, int areaSize) {
    const int last = areaStart + areaSize - size;
    return std::max(areaStart, std::min(wanted, last));
}

}  // namespace kestrum
