/*
 * cancel() sets the flag and runs the registered wake functions while holding the mutex. Each
 * WakeUp adds its function to the shared list on construction and erases it on destruction under
 * the same mutex.
 */
#include "common/cancellation.h"

namespace kestrum {

void Cancellation::cancel() {
    std::lock_guard lock(mutex_);
    // exchange returns the previous value, so a second cancel() runs no wake-ups again.
    if (cancelled_.exchange(true, std::memory_order_acq_rel))
        return;
    for (const auto& wake : wakeUps_)
        wake();
}

Cancellation::WakeUp::WakeUp(const Cancellation* cancellation, std::function<void()> wake)
    : cancellation_(cancellation) {
    if (cancellation_ == nullptr)
        return;
    std::lock_guard lock(cancellation_->mutex_);
    // Checked under the lock, so a cancel() cannot fall between this check and the insert and miss
    // the new function.
    if (cancellation_->cancelled()) {
        wake();
        cancellation_ = nullptr;
        return;
    }
    entry_ = cancellation_->wakeUps_.insert(cancellation_->wakeUps_.end(), std::move(wake));
}

Cancellation::WakeUp::~WakeUp() {
    if (cancellation_ == nullptr)
        return;
    std::lock_guard lock(cancellation_->mutex_);
    cancellation_->wakeUps_.erase(entry_);
}

}  // namespace kestrum
