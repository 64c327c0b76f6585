// Timing for benchmarks that run a piece of work and its floor in turns and print medians.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace kestrum::bench {

inline double milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace kestrum::bench
