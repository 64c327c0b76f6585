#include "common/chart/value_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrum {
namespace {

// The smallest round step not below `rough` (positive), and how many decimals it needs.
double roundStep(double rough, int& decimals) {
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    double factor = 10;
    for (const double candidate : {1.0, 2.0, 2.5, 5.0}) {
        if (fraction <= candidate * (1 + 1e-9)) {
            factor = candidate;
            break;
        }
    }
    const double step = factor * power;
    const int exponent = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    decimals = std::max(0, -exponent) + (factor == 2.5 ? 1 : 0);
    return step;
}

}  // namespace

std::string axisLabel(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 12), value);
    std::string label = text;
    // A value that rounds to zero from below is written without its sign.
    if (label.front() == '-' && label.find_first_not_of("-0.") == std::string::npos)
        label.erase(0, 1);
    return label;
}

ValueAxis niceAxis(double low, double high, int wanted) {
    ValueAxis axis;
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = 0;
        high = 1;
    }
    if (low > high)
        std::swap(low, high);
    wanted = std::max(wanted, 1);
    if (high - low <= std::max(std::abs(high), std::abs(low)) * 1e-12) {
        // One value: a round step on each side of it (0 alone gives 0 to 1).
        int decimals = 0;
        const double step =
            low == 0 ? 1 : roundStep(std::abs(low) / static_cast<double>(wanted), decimals);
        low = low == 0 ? 0 : low - step;
        high = high == 0 ? 1 : high + step;
    }
    axis.step = roundStep((high - low) / wanted, axis.decimals);
    axis.minimum = std::floor(low / axis.step + 1e-9) * axis.step;
    axis.maximum = std::ceil(high / axis.step - 1e-9) * axis.step;
    const int steps = static_cast<int>(std::lround((axis.maximum - axis.minimum) / axis.step));
    for (int i = 0; i <= steps; ++i) {
        AxisTick tick;
        tick.value = axis.minimum + i * axis.step;
        tick.label = axisLabel(tick.value, axis.decimals);
        axis.ticks.push_back(tick);
    }
    return axis;
}

}  // namespace kestrum
