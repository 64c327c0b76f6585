/*
 * Tests Cancellation and its WakeUp registrations. A living wake-up runs once on the first cancel,
 * and one registered after a cancel runs at once. One that has ended, or that was given no
 * cancellation, never runs. A cancel from another thread must also reach a waiter.
 */
#include "common/cancellation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kestrum {
namespace {

TEST(Cancellation, WakeUpsRunOnceWhileTheyLive) {
    Cancellation cancellation;
    int early = 0, gone = 0;
    {
        // The scope ends before the cancel, so this wake-up is already gone.
        Cancellation::WakeUp ended(&cancellation, [&] { ++gone; });
    }
    Cancellation::WakeUp live(&cancellation, [&] { ++early; });
    EXPECT_FALSE(cancellation.cancelled());
    EXPECT_EQ(early, 0);

    cancellation.cancel();
    cancellation.cancel();
    EXPECT_TRUE(cancellation.cancelled());
    EXPECT_EQ(early, 1) << "once, however often cancel is called";
    EXPECT_EQ(gone, 0) << "a wake-up that has ended is not run";

    int late = 0;
    Cancellation::WakeUp afterwards(&cancellation, [&] { ++late; });
    EXPECT_EQ(late, 1) << "registered after the cancel: runs at once";

    int none = 0;
    Cancellation::WakeUp unregistered(nullptr, [&] { ++none; });
    EXPECT_EQ(none, 0);
}

// A waiter on one thread, woken by a cancel on another.
TEST(Cancellation, CancelFromAnotherThreadWakesAWaiter) {
    Cancellation cancellation;
    std::atomic<bool> registered{false}, woken{false};
    // The 10-second deadline turns a lost wake-up into a failure instead of a hang.
    std::thread waiter([&] {
        Cancellation::WakeUp wakeUp(&cancellation, [&] { woken = true; });
        registered = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!woken && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Cancelling only after registration tests the wake from another thread, rather than the
    // run-at-once path.
    while (!registered)
        std::this_thread::yield();
    cancellation.cancel();
    waiter.join();
    EXPECT_TRUE(woken);
}

}  // namespace
}  // namespace kestrum
