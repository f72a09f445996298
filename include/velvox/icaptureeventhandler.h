#pragma once

namespace velvox {

// Receives the events of a capture object. Handlers run on the thread that
// caused the event (onUpdate usually on the capture update thread) while the
// capture object's mutex is held.
class ICaptureEventHandler {
public:
    virtual void onInit() = 0;
    virtual void onUpdate() = 0;
    virtual void onRelease() = 0;
    virtual void onBeginCapture() = 0;
    virtual void onEndCapture() = 0;
    virtual void onUserRequestedBuffer() = 0;
};

}  // namespace velvox
