#include "capture/audiocapture.h"

#include <AL/al.h>

#include <algorithm>
#include <cstring>

#include "engine/audioformatinfo.h"

namespace velvox {

namespace {

// The device delivers frames of the format it was opened with, and a value
// outside the four formats opens it as 8-bit mono; the store must grow by
// exactly that frame size.
unsigned int deliveredFrameSize(AudioFormat format) {
    return format >= Mono8 && format <= Stereo16 ? bytesPerFrame(format) : bytesPerFrame(Mono8);
}

}  // namespace

cAudioCapture::cAudioCapture() {
    cScopedLock lock(mutex);
    supported = alcIsExtensionPresent(nullptr, "ALC_EXT_CAPTURE") == AL_TRUE;
    readDeviceList();
}

cAudioCapture::~cAudioCapture() { shutdown(); }

void cAudioCapture::readDeviceList() {
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") != AL_TRUE) return;
    // A run of NUL-terminated names ended by an empty name.
    const ALCchar* names = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    if (names != nullptr) {
        for (const ALCchar* name = names; *name != '\0'; name += std::strlen(name) + 1) {
            availableDevices.push_back(cString(name));
        }
    }
    const ALCchar* defaultName = alcGetString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER);
    defaultDeviceName = defaultName != nullptr ? defaultName : "";
}

bool cAudioCapture::initialize(const char* newDeviceName, unsigned int newFrequency, AudioFormat newFormat,
                               unsigned int newInternalBufferSize) {
    cScopedLock lock(mutex);
    // Closing fetches the samples still waiting, so it runs while the
    // settings they were recorded with are in force.
    closeDevice();
    deviceName = newDeviceName != nullptr ? newDeviceName : "";
    frequency = newFrequency;
    internalBufferSize = newInternalBufferSize;
    storeFormat(newFormat);
    signalEvent(&ICaptureEventHandler::onInit);
    return openDevice();
}

void cAudioCapture::storeFormat(AudioFormat newFormat) {
    format = newFormat;
    sampleSize = deliveredFrameSize(newFormat);
}

template <class Change>
bool cAudioCapture::reopenWith(Change change) {
    cScopedLock lock(mutex);
    // The waiting samples are fetched in the format they were recorded in
    // before the change: fetched afterwards, a smaller frame size would let
    // OpenAL write past the end of the store.
    closeDevice();
    change();
    return openDevice();
}

bool cAudioCapture::openDevice() {
    cScopedLock lock(mutex);
    if (!supported) {
        checkError();
        return false;
    }
    if (captureDevice != nullptr) closeDevice();
    captureDevice = alcCaptureOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str(), frequency,
                                         openALFormatOf(format), internalBufferSize / sampleSize);
    if (captureDevice == nullptr) {
        checkError();
        return false;
    }
    const ALCchar* openedName = alcGetString(captureDevice, ALC_CAPTURE_DEVICE_SPECIFIER);
    deviceName = openedName != nullptr ? openedName : "";
    ready = true;
    checkError();
    return true;
}

void cAudioCapture::closeDevice() {
    cScopedLock lock(mutex);
    if (!supported) return;
    if (capturing) stopCapture();
    if (captureDevice != nullptr) {
        alcCaptureCloseDevice(captureDevice);
        captureDevice = nullptr;
        ready = false;
        signalEvent(&ICaptureEventHandler::onRelease);
    }
    checkError();
    capturedData.clear();
}

void cAudioCapture::checkError() {
    // Errors are consumed so they do not linger; no caller acts on them.
    if (captureDevice != nullptr) alcGetError(captureDevice);
}

void cAudioCapture::signalEvent(cHandlerList<ICaptureEventHandler>::Event event) {
    cScopedLock lock(mutex);
    eventHandlers.notify(event);
}

void cAudioCapture::updateCaptureBuffer(bool force) {
    cScopedLock lock(mutex);
    if (!capturing || captureDevice == nullptr || !ready) return;
    ALCint samples = 0;
    alcGetIntegerv(captureDevice, ALC_CAPTURE_SAMPLES, 1, &samples);
    const unsigned int bytes = static_cast<unsigned int>(samples) * sampleSize;
    // Fetch only once more than half of the device buffer waits, so each
    // fetch moves a sizeable batch.
    if (bytes <= (internalBufferSize >> 1) && !force) return;
    if (bytes == 0) return;
    const size_t oldSize = capturedData.size();
    capturedData.resize(oldSize + bytes);
    alcCaptureSamples(captureDevice, capturedData.data() + oldSize, samples);
    checkError();
    signalEvent(&ICaptureEventHandler::onUpdate);
}

UpdateTime cAudioCapture::updateWhenDue() {
    // Passes come this many times per half device buffer, so a fetch finds
    // the buffer at most about (1 + 1 / kPassesPerHalfBuffer) / 2 full and
    // a late pass still has room to spare.
    constexpr double kPassesPerHalfBuffer = 4.0;
    constexpr double kShortestWait = 0.001;
    cScopedLock lock(mutex);
    updateCaptureBuffer(false);
    if (!capturing || captureDevice == nullptr || !ready || frequency == 0 || sampleSize == 0) return kNothingDue;
    const double halfBufferSeconds = static_cast<double>(internalBufferSize / 2 / sampleSize) / frequency;
    const double wait = std::max(halfBufferSeconds / kPassesPerHalfBuffer, kShortestWait);
    return UpdateClock::now() + std::chrono::duration_cast<UpdateClock::duration>(std::chrono::duration<double>(wait));
}

void cAudioCapture::shutdown() {
    cScopedLock lock(mutex);
    closeDevice();
    signalEvent(&ICaptureEventHandler::onRelease);
}

const char* cAudioCapture::getAvailableDeviceName(unsigned int index) {
    cScopedLock lock(mutex);
    if (availableDevices.empty()) return "";
    index = std::min<unsigned int>(index, static_cast<unsigned int>(availableDevices.size()) - 1);
    return availableDevices[index].c_str();
}

unsigned int cAudioCapture::getAvailableDeviceCount() {
    cScopedLock lock(mutex);
    return static_cast<unsigned int>(availableDevices.size());
}

const char* cAudioCapture::getDefaultDeviceName() {
    cScopedLock lock(mutex);
    return defaultDeviceName.c_str();
}

bool cAudioCapture::setDevice(const char* newDeviceName) {
    return reopenWith([&] { deviceName = newDeviceName != nullptr ? newDeviceName : ""; });
}

bool cAudioCapture::setFrequency(unsigned int newFrequency) {
    return reopenWith([&] { frequency = newFrequency; });
}

bool cAudioCapture::setFormat(AudioFormat newFormat) {
    return reopenWith([&] { storeFormat(newFormat); });
}

bool cAudioCapture::setInternalBufferSize(unsigned int newInternalBufferSize) {
    return reopenWith([&] { internalBufferSize = newInternalBufferSize; });
}

bool cAudioCapture::beginCapture() {
    cScopedLock lock(mutex);
    if (capturing) {
        checkError();
        return false;
    }
    capturedData.clear();
    if (captureDevice != nullptr && ready) {
        alcCaptureStart(captureDevice);
        capturing = true;
        wakeCaptureUpdates();
        signalEvent(&ICaptureEventHandler::onBeginCapture);
    }
    checkError();
    return capturing;
}

void cAudioCapture::stopCapture() {
    cScopedLock lock(mutex);
    if (captureDevice != nullptr && ready) {
        alcCaptureStop(captureDevice);
        // Still capturing here, so every waiting sample is fetched.
        updateCaptureBuffer(true);
        checkError();
        signalEvent(&ICaptureEventHandler::onEndCapture);
    }
    capturing = false;
}

unsigned int cAudioCapture::getCapturedAudio(void* outputBuffer, unsigned int outputBufferSize) {
    cScopedLock lock(mutex);
    if (outputBuffer == nullptr || outputBufferSize == 0 || capturedData.empty()) return 0;
    const size_t count = std::min<size_t>(outputBufferSize, capturedData.size());
    std::memcpy(outputBuffer, capturedData.data(), count);
    capturedData.erase(capturedData.begin(), capturedData.begin() + static_cast<std::ptrdiff_t>(count));
    signalEvent(&ICaptureEventHandler::onUserRequestedBuffer);
    return static_cast<unsigned int>(count);
}

unsigned int cAudioCapture::getCurrentCapturedAudioSize() {
    cScopedLock lock(mutex);
    return static_cast<unsigned int>(capturedData.size());
}

// The handler list is read under the mutex by whichever thread fires an
// event (the capture update thread included), so it is changed under it too.
void cAudioCapture::registerEventHandler(ICaptureEventHandler* handler) {
    cScopedLock lock(mutex);
    eventHandlers.add(handler);
}

void cAudioCapture::unregisterEventHandler(ICaptureEventHandler* handler) {
    cScopedLock lock(mutex);
    eventHandlers.remove(handler);
}

void cAudioCapture::unregisterAllEventHandlers() {
    cScopedLock lock(mutex);
    eventHandlers.clear();
}

}  // namespace velvox
