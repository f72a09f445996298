/*
 * Draws and erases the stderr wait line: update rewrites it in place with a carriage return and
 * erase-to-end-of-line, no more than once per 100 ms, and the destructor clears the line only if
 * update ever drew it.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace vxhost {

WaitProgress::WaitProgress(bool enabled, std::string where) : enabled_(enabled), where_(std::move(where)) {}

WaitProgress::~WaitProgress() {
    if (drawn_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void WaitProgress::update(double elapsedSeconds) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw always goes through because drawn_ is still false, so lastDrawn_ is never
    // compared before it is set.
    if (drawn_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    drawn_ = true;
    std::fprintf(stderr, "\r%s: waiting, %.1f s\033[K", where_.c_str(), elapsedSeconds);
    std::fflush(stderr);
}

bool progressWanted() { return isatty(STDOUT_FILENO) && isatty(STDERR_FILENO); }

}  // namespace vxhost
