// Timing for benchmarks that run a piece of work and its floor in turns and print medians.
#pragma once

#include <time.h>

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

// The calling thread's own CPU time for the work: what a machine busy with other work does
// not add to, unlike the time on the clock.
inline double threadCpuMilliseconds(const std::function<void()>& work) {
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
           static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

// The time on the clock and the CPU time of the whole process (every thread, a server of the
// benchmark's own included) for the work.
struct Spent {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
};

inline Spent spentOn(const std::function<void()>& work) {
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    Spent spent;
    spent.milliseconds = milliseconds(work);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    spent.cpuMilliseconds = static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
                            static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
    return spent;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace kestrum::bench
