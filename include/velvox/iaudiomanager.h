#pragma once

#include <cstddef>

#include "velvox/audioformat.h"
#include "velvox/export.h"
#include "velvox/iaudiodecoderfactory.h"
#include "velvox/iaudioeffects.h"
#include "velvox/iaudiosource.h"
#include "velvox/idatasourcefactory.h"
#include "velvox/ilistener.h"
#include "velvox/imanagereventhandler.h"

namespace velvox {

// The root of the engine: one OpenAL output device and context, the listener,
// the effects object and every sound made through it. The manager update
// thread calls update about once a millisecond, so sounds play to their end
// with no further call.
class IAudioManager {
public:
    virtual ~IAudioManager() {}

    // 0 to 3 give the format of the same number; anything else Mono8.
    virtual AudioFormat toAudioFormat(int value) = 0;
    virtual unsigned int getMaxSources() = 0;
    // 0 none, 1 inverse, 2 inverse clamped, 3 linear, 4 linear clamped,
    // 5 exponent, 6 exponent clamped; other numbers are ignored.
    virtual void setDistanceModel(int model) = 0;
    virtual int getDistanceModel() = 0;
    virtual bool isEFXSupported() = 0;
    virtual int getEFXMajorVersion() = 0;
    virtual int getEFXMinorVersion() = 0;
    virtual const char* getVersionString() = 0;
    virtual const char* getVendorString() = 0;
    virtual const char* getRendererString() = 0;
    virtual const char* getExtensionsString() = 0;
    virtual bool isEAXSupported() = 0;
    virtual bool isEAX2Supported() = 0;
    virtual bool isEAX3Supported() = 0;
    virtual bool isEAX4Supported() = 0;
    virtual bool isEAX5Supported() = 0;
    virtual bool isEAX3EmulatedSupported() = 0;
    virtual bool isEAX4EmulatedSupported() = 0;
    virtual bool isOffsetSupported() = 0;
    virtual bool isLinearDistanceSupported() = 0;
    virtual bool isExponentDistanceSupported() = 0;
    virtual bool isEAXRAMSupported() = 0;
    virtual int getEAXRAMSize() = 0;
    virtual int getEAXRAMFree() = 0;
    virtual float getEAXRAMFreePercent() = 0;
    virtual float getEAXRAMUsedPercent() = 0;

    // Opens the device (null: the default one) with a context; an output
    // frequency or send count of 0 or less is left to OpenAL.
    virtual bool initialize(const char* deviceName = nullptr, int outputFrequency = -1, int maxAuxiliarySends = 4) = 0;
    virtual void shutdown() = 0;
    virtual void update() = 0;
    virtual IAudioSource* getSoundByName(const char* name) = 0;
    virtual void releaseAllSources() = 0;
    virtual void release(IAudioSource* source) = 0;

    virtual const char* getAvailableDeviceName(unsigned int index) = 0;
    virtual unsigned int getAvailableDeviceCount() = 0;
    virtual const char* getDefaultDeviceName() = 0;

    // The manager keeps the first reference of every sound it makes; the
    // pointer returned stays valid until the manager releases the sound.
    virtual IAudioSource* create(const char* name, const char* filename, bool stream = true) = 0;
    virtual IAudioSource* createFromMemory(const char* name, const char* data, size_t length, const char* extension) = 0;
    virtual IAudioSource* createFromRaw(const char* name, const char* data, size_t length, unsigned int frequency,
                                        AudioFormat format) = 0;

    virtual bool registerAudioDecoder(IAudioDecoderFactory* factory, const char* extension) = 0;
    virtual void unregisterAudioDecoder(const char* extension) = 0;
    virtual bool isAudioDecoderRegistered(const char* extension) = 0;
    virtual IAudioDecoderFactory* getAudioDecoderFactory(const char* extension) = 0;
    virtual void unregisterAllAudioDecoders() = 0;

    virtual bool registerDataSource(IDataSourceFactory* factory, const char* name, int priority) = 0;
    virtual void unregisterDataSource(const char* name) = 0;
    virtual bool isDataSourceRegistered(const char* name) = 0;
    virtual IDataSourceFactory* getDataSourceFactory(const char* name) = 0;
    virtual void unregisterAllDataSources() = 0;

    virtual void registerEventHandler(IManagerEventHandler* handler) = 0;
    virtual void unregisterEventHandler(IManagerEventHandler* handler) = 0;
    virtual void unregisterAllEventHandlers() = 0;

    virtual IListener* getListener() = 0;
    virtual IAudioEffects* getEffects() = 0;

    // Whether the open output device has been lost: its backend failed (the
    // sound server went away, the device was unplugged), OpenAL has stopped
    // every sound on it and plays nothing more, and it does not come back.
    // False while no device is open. Added last, so no earlier operation
    // moves in the interface.
    virtual bool isDeviceLost() = 0;
};

// Makes a manager; with initializeDefault it also opens the default device.
// Returns the manager even when that open failed; null only when memory ran out.
VELVOX_API IAudioManager* createAudioManager(bool initializeDefault = true);
// Unregisters, shuts down and deletes a manager; null is ignored.
VELVOX_API void destroyAudioManager(IAudioManager* manager);
// Whether the manager update thread is running.
VELVOX_API bool isAudioManagerThreadRunning();

}  // namespace velvox
