#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/handlerlist.h"
#include "engine/mutex.h"
#include "engine/updateschedule.h"
#include "velvox/containers.h"
#include "velvox/iaudiocapture.h"
#include "velvox/memoryoverride.h"

namespace velvox {

class cAudioCapture : public IAudioCapture, public cMemoryOverride {
public:
    cAudioCapture();
    ~cAudioCapture() override;

    bool initialize(const char* deviceName, unsigned int frequency, AudioFormat format,
                    unsigned int internalBufferSize) override;
    bool isSupported() override { return supported; }
    bool isReady() override { return ready; }
    void updateCaptureBuffer(bool force) override;
    void shutdown() override;

    const char* getAvailableDeviceName(unsigned int index) override;
    unsigned int getAvailableDeviceCount() override;
    const char* getDefaultDeviceName() override;

    const char* getDeviceName() override { return deviceName.c_str(); }
    unsigned int getFrequency() override { return frequency; }
    AudioFormat getFormat() override { return format; }
    unsigned int getInternalBufferSize() override { return internalBufferSize; }
    unsigned int getSampleSize() override { return sampleSize; }

    bool setDevice(const char* deviceName) override;
    bool setFrequency(unsigned int frequency) override;
    bool setFormat(AudioFormat format) override;
    bool setInternalBufferSize(unsigned int internalBufferSize) override;

    bool beginCapture() override;
    void stopCapture() override;

    unsigned int getCapturedAudio(void* outputBuffer, unsigned int outputBufferSize) override;
    unsigned int getCurrentCapturedAudioSize() override;

    void registerEventHandler(ICaptureEventHandler* handler) override;
    void unregisterEventHandler(ICaptureEventHandler* handler) override;
    void unregisterAllEventHandlers() override;

    // One pass of the capture update thread: fetches the waiting samples
    // when more than half of the device buffer holds them, and returns when
    // the next pass is due: while capturing, a fraction of the time that
    // half a device buffer takes to fill; otherwise never (beginCapture
    // wakes the thread).
    UpdateTime updateWhenDue();

    // The open OpenAL capture device, or null; for tests and diagnostics.
    ALCdevice* getOpenALDevice() const { return captureDevice; }

private:
    void readDeviceList();
    void storeFormat(AudioFormat newFormat);
    // Closes the device, applies the change and opens it again.
    template <class Change>
    bool reopenWith(Change change);
    bool openDevice();
    void closeDevice();
    void checkError();
    void signalEvent(cHandlerList<ICaptureEventHandler>::Event event);

    cMutex mutex;
    unsigned int frequency = 22050;
    AudioFormat format = Mono16;
    unsigned int internalBufferSize = 8192;
    unsigned int sampleSize = 2;
    cVector<unsigned char> capturedData;
    cVector<cString> availableDevices;
    cString defaultDeviceName;
    cHandlerList<ICaptureEventHandler> eventHandlers;
    bool supported = false;
    bool ready = false;
    bool capturing = false;
    cString deviceName;
    ALCdevice* captureDevice = nullptr;
};

}  // namespace velvox
