/*
 * A pending flag under a mutex with a condition variable: notify sets it and wakes waiters after
 * unlocking, and waitUntil sleeps until it is set or the deadline passes, then clears it.
 */
#include "engine/wakesignal.h"

namespace velvox {

void cWakeSignal::notify() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending = true;
    }
    woken.notify_all();
}

void cWakeSignal::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    pending = false;
}

void cWakeSignal::waitUntil(UpdateTime deadline) {
    std::unique_lock<std::mutex> lock(mutex);
    // The maximum time point takes an untimed wait instead of wait_until.
    if (deadline == kNothingDue) {
        woken.wait(lock, [this] { return pending; });
    } else {
        woken.wait_until(lock, deadline, [this] { return pending; });
    }
    pending = false;
}

}  // namespace velvox
