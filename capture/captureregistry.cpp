#include "capture/audiocapture.h"
#include "engine/updateregistry.h"

namespace velvox {

namespace {

// The registry holds every capture object as its IAudioCapture pointer.
UpdateTime updateCapture(void* capture) {
    return static_cast<cAudioCapture*>(static_cast<IAudioCapture*>(capture))->updateWhenDue();
}

// Made when the library is loaded; its destruction stops the capture update
// thread and waits for it.
cUpdateRegistry captureRegistry(updateCapture, "vx-capture");

}  // namespace

IAudioCapture* createAudioCapture(bool initializeDefault) {
    cAudioCapture* capture = VX_NEW("velvox::createAudioCapture") cAudioCapture();
    if (capture == nullptr) return nullptr;
    if (initializeDefault) capture->initialize(nullptr, 22050, Mono16, 8192);
    captureRegistry.enter(static_cast<IAudioCapture*>(capture));
    return capture;
}

void destroyAudioCapture(IAudioCapture* capture) {
    if (capture == nullptr) return;
    captureRegistry.leave(capture);
    delete capture;
}

bool isAudioCaptureThreadRunning() { return captureRegistry.isRunning(); }

void wakeCaptureUpdates() { captureRegistry.wake(); }

unsigned long long getCaptureUpdatePassCount() { return captureRegistry.getPassCount(); }

}  // namespace velvox
