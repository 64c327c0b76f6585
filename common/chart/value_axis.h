// A value axis with round steps: 1, 2, 2.5 or 5 times a power of ten, from a multiple of the
// step at or below the smallest value to one at or above the largest, and tick labels with as
// many decimals as the step needs.
#pragma once

#include <string>
#include <vector>

namespace kestrum {

struct AxisTick {
    double value = 0;
    int y = 0;          // filled in when the axis is placed on a chart
    std::string label;  // ASCII
};

struct ValueAxis {
    double minimum = 0;
    double maximum = 1;
    double step = 1;
    int decimals = 0;
    std::vector<AxisTick> ticks;  // minimum, minimum + step, ..., maximum
};

// An axis over [low, high] with about `wanted` steps (at least 1). When low and high are the
// same (one value, or all equal) the axis spans a round step around it; NaN or infinite
// bounds give the axis 0 to 1.
ValueAxis niceAxis(double low, double high, int wanted);

// The value with `decimals` decimals; never "-0".
std::string axisLabel(double value, int decimals);

}  // namespace kestrum
