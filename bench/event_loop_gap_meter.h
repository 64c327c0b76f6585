// The longest time the user-interface thread went without turning its event loop while
// started: a zero-interval timer notes the gap between its ticks. For benchmarks on the real
// Qt windows.
//
//     EventLoopGapMeter gaps;
//     gaps.start();
//     ...the action, then QApplication::processEvents() until it is done...
//     gaps.stop();
//     state.counters["max_gap_ms"] = gaps.maxGapMs;
//
// maxGapMs is wall time, so on a machine busy with other work it includes the time the
// thread waited for a processor. maxGapCpuMs is the longest gap counted in the processor
// time of the user-interface thread alone: what the program itself spent between two turns.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace kestrum {

class EventLoopGapMeter {
  public:
    EventLoopGapMeter() {
        ticker_.setInterval(0);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            maxGapMs = std::max(maxGapMs, sinceTick_.nsecsElapsed() / 1e6);
            sinceTick_.restart();
            const double cpuNow = threadCpuMs();
            maxGapCpuMs = std::max(maxGapCpuMs, cpuNow - cpuAtTick_);
            cpuAtTick_ = cpuNow;
        });
    }
    void start() {
        sinceTick_.start();
        cpuAtTick_ = threadCpuMs();
        ticker_.start();
    }
    void stop() { ticker_.stop(); }
    double maxGapMs = 0;
    double maxGapCpuMs = 0;

  private:
    static double threadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    QElapsedTimer sinceTick_;
    double cpuAtTick_ = 0;
    QTimer ticker_;
};

}  // namespace kestrum
