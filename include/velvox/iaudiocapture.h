#pragma once

#include "velvox/audioformat.h"
#include "velvox/export.h"
#include "velvox/icaptureeventhandler.h"

namespace velvox {

// Records from an OpenAL capture device into a growing byte store that the
// caller drains. While capturing, the capture update thread moves waiting
// samples into the store about once a millisecond.
class IAudioCapture {
public:
    virtual ~IAudioCapture() {}

    // Closes any open device (fetching what waits under the old settings),
    // stores the settings, fires onInit, then opens the device (null or ""
    // means the default device). Returns whether it opened.
    virtual bool initialize(const char* deviceName = nullptr, unsigned int frequency = 22050,
                            AudioFormat format = Mono16, unsigned int internalBufferSize = 8192) = 0;
    virtual bool isSupported() = 0;
    virtual bool isReady() = 0;
    // Moves waiting samples into the store: only when more than half of the
    // device buffer waits, unless force is set.
    virtual void updateCaptureBuffer(bool force = false) = 0;
    virtual void shutdown() = 0;

    virtual const char* getAvailableDeviceName(unsigned int index) = 0;
    virtual unsigned int getAvailableDeviceCount() = 0;
    virtual const char* getDefaultDeviceName() = 0;

    virtual const char* getDeviceName() = 0;
    virtual unsigned int getFrequency() = 0;
    virtual AudioFormat getFormat() = 0;
    virtual unsigned int getInternalBufferSize() = 0;
    // Bytes per frame that the device delivers; a format outside the four
    // opens the device as 8-bit mono, so 1.
    virtual unsigned int getSampleSize() = 0;

    // Each setter closes the device (which stops capturing, fetching what
    // waits under the old settings, and empties the store), stores its value
    // and reopens the device; returns whether it opened.
    virtual bool setDevice(const char* deviceName) = 0;
    virtual bool setFrequency(unsigned int frequency) = 0;
    virtual bool setFormat(AudioFormat format) = 0;
    virtual bool setInternalBufferSize(unsigned int internalBufferSize) = 0;

    virtual bool beginCapture() = 0;
    virtual void stopCapture() = 0;

    // Moves up to outputBufferSize bytes from the front of the store into
    // outputBuffer; returns how many it moved.
    virtual unsigned int getCapturedAudio(void* outputBuffer, unsigned int outputBufferSize) = 0;
    virtual unsigned int getCurrentCapturedAudioSize() = 0;

    virtual void registerEventHandler(ICaptureEventHandler* handler) = 0;
    virtual void unregisterEventHandler(ICaptureEventHandler* handler) = 0;
    virtual void unregisterAllEventHandlers() = 0;
};

// Creates a capture object; with initializeDefault it also opens the default
// device at 22050 Hz, 16-bit mono, with an 8192-byte device buffer. Returns
// null when memory runs out.
VELVOX_API IAudioCapture* createAudioCapture(bool initializeDefault = true);
// Takes the object out of the capture registry and deletes it; null is ignored.
VELVOX_API void destroyAudioCapture(IAudioCapture* capture);
// Whether the capture update thread is running.
VELVOX_API bool isAudioCaptureThreadRunning();

}  // namespace velvox
