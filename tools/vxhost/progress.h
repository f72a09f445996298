#pragma once

#include <chrono>
#include <string>

namespace vxhost {

// The line that tells a person at a terminal what a waiting script is doing:
// "<where>: waiting, 3.2 s". It is redrawn at most ten times a second on
// stderr and erased when the wait ends. Disabled, it writes nothing.
class WaitProgress {
public:
    WaitProgress(bool enabled, std::string where);
    ~WaitProgress();
    WaitProgress(const WaitProgress&) = delete;
    WaitProgress& operator=(const WaitProgress&) = delete;

    void update(double elapsedSeconds);

private:
    bool enabled_;
    bool drawn_ = false;
    std::string where_;
    std::chrono::steady_clock::time_point lastDrawn_;
};

// Whether waits should show progress: only when both stdout and stderr are
// terminals, so that output captured by tests never holds it.
bool progressWanted();

}  // namespace vxhost
