/*
 * Records each capture event's name in arrival order in a log guarded by a mutex, so tests can
 * compare exact sequences even when the engine's update thread fires the events. events() returns
 * a copy, so later events do not change a snapshot, and clear() starts a new phase.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "velvox/icaptureeventhandler.h"

namespace velvox_test {

// Notes every capture event by name, in order, from whatever thread fires it.
class RecordingCaptureHandler : public velvox::ICaptureEventHandler {
public:
    void onInit() override { note("onInit"); }
    void onUpdate() override { note("onUpdate"); }
    void onRelease() override { note("onRelease"); }
    void onBeginCapture() override { note("onBeginCapture"); }
    void onEndCapture() override { note("onEndCapture"); }
    void onUserRequestedBuffer() override { note("onUserRequestedBuffer"); }

    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        log.clear();
    }

private:
    // Takes the same lock as events() and clear(), so an event fired mid-copy never corrupts the
    // log.
    void note(const char* name) {
        std::lock_guard<std::mutex> lock(mutex);
        log.emplace_back(name);
    }
    std::mutex mutex;
    std::vector<std::string> log;
};

}  // namespace velvox_test
