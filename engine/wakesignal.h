#pragma once

#include <condition_variable>
#include <mutex>

#include "engine/updateschedule.h"

namespace velvox {

// A wake-up for a sleeping update thread: notify sets it, waitUntil sleeps
// until it is set or the deadline passes. Its own small lock is held only
// inside these calls and takes no other, so notify may be called under any
// engine lock.
class cWakeSignal {
public:
    void notify();
    // Forgets the wake-ups so far; the thread calls it before a pass, so a
    // wake-up that arrives during the pass makes the next wait return at once.
    void clear();
    // Returns when a wake-up is pending (and consumes it) or at the deadline;
    // kNothingDue waits for a wake-up only.
    void waitUntil(UpdateTime deadline);

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool pending = false;
};

}  // namespace velvox
