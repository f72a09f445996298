#pragma once

namespace velvox {

// Receives the events of a sound. Handlers run with the sound's lock held, on
// the thread that caused the event: the caller's for play, pause, stop and
// release, the manager update thread for onUpdate and for the onStop of a
// sound that ran out.
class ISourceEventHandler {
public:
    virtual void onUpdate() = 0;
    virtual void onRelease() = 0;
    virtual void onPlay() = 0;
    virtual void onStop() = 0;
    virtual void onPause() = 0;
};

}  // namespace velvox
