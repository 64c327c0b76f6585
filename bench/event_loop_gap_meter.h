// The longest time the user-interface thread went without turning its event loop while
// started: a zero-interval timer notes the gap between its ticks. For benchmarks on the real
// Qt windows.
//
//     EventLoopGapMeter gaps;
//     gaps.start();
//     ...the action, then QApplication::processEvents() until it is done...
//     gaps.stop();
//     state.counters["max_gap_ms"] = gaps.maxGapMs;
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace kestrum {

class EventLoopGapMeter {
  public:
    EventLoopGapMeter() {
        ticker_.setInterval(0);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            maxGapMs = std::max(maxGapMs, sinceTick_.nsecsElapsed() / 1e6);
            sinceTick_.restart();
        });
    }
    void start() {
        sinceTick_.start();
        ticker_.start();
    }
    void stop() { ticker_.stop(); }
    double maxGapMs = 0;

  private:
    QElapsedTimer sinceTick_;
    QTimer ticker_;
};

}  // namespace kestrum
