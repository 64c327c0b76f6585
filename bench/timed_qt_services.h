// The Qt services of the programs, timing the work a worker hands to the user-interface thread:
// longestHandOverMs is the longest such hand-over since the benchmark last set it to 0.
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>

#include "platform/qt/qt_services.h"

namespace kestrum {

class TimedQtServices : public QtServices {
  public:
    void runOnUiThread(const std::function<void()>& work) override {
        QtServices::runOnUiThread([this, &work] {
            QElapsedTimer timer;
            timer.start();
            work();
            longestHandOverMs = std::max(longestHandOverMs, timer.nsecsElapsed() / 1e6);
        });
    }
    double longestHandOverMs = 0;
};

}  // namespace kestrum
