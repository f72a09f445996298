// Commands that choose a capture device, record, and turn the recording into
// a sound.
#include <cstdlib>

#include "command/commands.h"
#include "command/deviceindex.h"
#include "command/forwarding.h"
#include "velvox/containers.h"

using namespace velvox;
using namespace velvox::command;

namespace {

constexpr char kCaptureSoundName[] = "soundc";

IAudioCapture* captureEngine(ErrorCode missing = kNotStarted) {
    return state.capture != nullptr || fail(missing) ? state.capture : nullptr;
}

// The capture engine once a capture device is open (error 15 otherwise).
IAudioCapture* openCapture() {
    return state.captureInitialized == 1 || fail(kNoCaptureDevice) ? state.capture : nullptr;
}

// The capture engine when its settings may change: a device is open and no
// capture run is going (error 16). Changing a setting reopens the device,
// which would end the run and discard what it recorded.
IAudioCapture* idleCapture() {
    IAudioCapture* capture = openCapture();
    return capture != nullptr && (state.capturing == 0 || fail(kAlreadyCapturing)) ? capture : nullptr;
}

// Host capture format codes are 1-based: 1 8-bit mono, 2 8-bit stereo,
// 3 16-bit mono, 4 16-bit stereo.
AudioFormat formatOfHostCode(int32_t code) {
    return code >= 1 && code <= 4 ? static_cast<AudioFormat>(code - 1) : Mono8;
}

int32_t hostCodeOfFormat(AudioFormat format) { return format >= Mono8 && format <= Stereo16 ? format + 1 : 0; }

}  // namespace

VX_COMMAND void vxSetCaptureDevice(int32_t index) {
    if (state.captureInitialized != 0) {
        fail(kAlreadyInitialized);
        return;
    }
    IAudioCapture* capture = captureEngine();
    if (capture == nullptr) return;
    if (!capture->isSupported()) {
        fail(kCaptureUnsupported);
        return;
    }
    if (index < 1) {
        fail(kDeviceOutOfRange);
        return;
    }
    // No upper bound: the capture engine gives the last device for an index
    // beyond its list.
    const cString name(capture->getAvailableDeviceName(static_cast<unsigned int>(index - 1)));
    if (!capture->initialize(name.c_str(), 22050, Mono16, 8192)) {
        fail(kInitializeFailed);
        return;
    }
    state.currentCaptureDeviceIndex = hostDeviceIndex(capture, name.c_str());
    state.captureInitialized = 1;
}

VX_COMMAND int32_t vxCaptureDeviceInitialized() { return state.captureInitialized == 1 ? 1 : 0; }

VX_COMMAND int32_t vxGetCaptureDeviceCount() {
    IAudioCapture* capture = captureEngine();
    return capture != nullptr ? static_cast<int32_t>(capture->getAvailableDeviceCount()) : 0;
}

VX_COMMAND char* vxGetCaptureDeviceName(char* previous, int32_t index) {
    IAudioCapture* capture = captureEngine();
    if (capture == nullptr) return hostString(previous, nullptr);
    if (index < 1) {
        fail(kDeviceOutOfRange);
        return hostString(previous, nullptr);
    }
    return hostString(previous, capture->getAvailableDeviceName(static_cast<unsigned int>(index - 1)));
}

VX_COMMAND char* vxGetDefaultCaptureDeviceName(char* previous) {
    IAudioCapture* capture = captureEngine();
    return hostString(previous, capture != nullptr ? capture->getDefaultDeviceName() : nullptr);
}

VX_COMMAND int32_t vxHasDefaultCaptureDevice() {
    IAudioCapture* capture = captureEngine();
    if (capture == nullptr) return 0;
    const char* name = capture->getDefaultDeviceName();
    return name != nullptr && name[0] != '\0' ? 1 : 0;
}

VX_COMMAND int32_t vxGetCurrentCaptureDeviceID() {
    return captureEngine(kAlreadyInitialized) != nullptr ? state.currentCaptureDeviceIndex : 0;
}

VX_COMMAND void vxSetCaptureFrequency(int32_t hertz) {
    if (IAudioCapture* capture = idleCapture()) capture->setFrequency(static_cast<unsigned int>(hertz));
}

VX_COMMAND int32_t vxGetCaptureFrequency() {
    IAudioCapture* capture = openCapture();
    return capture != nullptr ? static_cast<int32_t>(capture->getFrequency()) : 0;
}

VX_COMMAND void vxSetCaptureFormat(int32_t hostCode) {
    if (IAudioCapture* capture = idleCapture()) capture->setFormat(formatOfHostCode(hostCode));
}

VX_COMMAND int32_t vxGetCaptureFormat() {
    IAudioCapture* capture = openCapture();
    return capture != nullptr ? hostCodeOfFormat(capture->getFormat()) : 0;
}

VX_COMMAND int32_t vxGetCaptureSampleSize() {
    IAudioCapture* capture = openCapture();
    return capture != nullptr ? static_cast<int32_t>(capture->getSampleSize()) : 0;
}

VX_COMMAND int64_t vxGetCapturedAudioSize() {
    IAudioCapture* capture = openCapture();
    return capture != nullptr ? static_cast<int64_t>(capture->getCurrentCapturedAudioSize()) : 0;
}

VX_COMMAND void vxStartCapture() {
    IAudioCapture* capture = openCapture();
    if (capture == nullptr) return;
    if (state.capturing == 1) {
        fail(kAlreadyCapturing);
        return;
    }
    if (capture->beginCapture()) {
        state.capturing = 1;
    } else {
        fail(kCaptureRefused);
    }
}

VX_COMMAND void vxStopCapture() {
    IAudioCapture* capture = openCapture();
    if (capture == nullptr || state.capturing != 1) return;
    state.capturing = 0;
    capture->stopCapture();
}

VX_COMMAND int32_t vxIsCapturing() { return openCapture() != nullptr && state.capturing == 1 ? 1 : 0; }

VX_COMMAND void vxCreateSoundFromCapture(int32_t number) {
    if (!deviceReady(kNotStarted)) return;
    IAudioCapture* capture = openCapture();
    if (capture == nullptr) return;
    SoundSlot* slot = freeSlot(number);
    if (slot == nullptr) return;

    const unsigned int size = capture->getCurrentCapturedAudioSize();
    const unsigned int frequency = capture->getFrequency();
    const AudioFormat format = capture->getFormat();
    // The recording moves out of the capture store; the engine copies it into
    // the sound, so this buffer lives only for the call.
    char* recording = static_cast<char*>(std::malloc(size > 0 ? size : 1));
    if (recording == nullptr) {
        fail(kNoSoundFromData);
        return;
    }
    const unsigned int moved = capture->getCapturedAudio(recording, size);
    IAudioSource* sound = state.manager->createFromRaw(kCaptureSoundName, recording, moved, frequency, format);
    std::free(recording);
    if (sound == nullptr) {
        fail(kNoSoundFromData);
        return;
    }
    sound->setVolume(1.0f);
    slot->source = sound;
    slot->inUse = 1;
}
