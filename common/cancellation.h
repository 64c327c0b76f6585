// A request to stop some work, made on one thread and seen on another.
//
// The work looks at cancelled() between its steps. A step that blocks in a call it cannot
// interrupt by looking (a network wait) holds a WakeUp while it blocks: cancel() runs the
// wake-up's function on the cancelling thread, so the step can end at once.
//
//     Cancellation cancellation;                   // shared by the two threads
//     // worker:
//     Cancellation::WakeUp wakeUp(&cancellation, [&] { interruptTheWait(); });
//     while (!cancellation.cancelled() && waitForData()) ...
//     // another thread:
//     cancellation.cancel();
//
// cancel() is final: a cancelled Cancellation stays cancelled.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <mutex>

namespace kestrum {

class Cancellation {
  public:
    Cancellation() = default;
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // Marks the work cancelled and runs the function of every live WakeUp, once each.
    void cancel();
    bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }

    // Registers a function for cancel() for its own lifetime. When the cancellation is
    // already cancelled the function runs at once, in the constructor. After the destructor
    // has returned the function is no longer running and will not run. A null cancellation
    // registers nothing.
    class WakeUp {
      public:
        WakeUp(const Cancellation* cancellation, std::function<void()> wake);
        ~WakeUp();
        WakeUp(const WakeUp&) = delete;
        WakeUp& operator=(const WakeUp&) = delete;

      private:
        const Cancellation* cancellation_;
        std::list<std::function<void()>>::iterator entry_;
    };

  private:
    std::atomic<bool> cancelled_{false};
    // Held while wake-ups run, so that a WakeUp cannot go away under its running function.
    mutable std::mutex mutex_;
    mutable std::list<std::function<void()>> wakeUps_;
};

}  // namespace kestrum
