#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <utility>

#include "effects/audioeffects.h"
#include "engine/handlerlist.h"
#include "engine/listener.h"
#include "engine/mutex.h"
#include "engine/updateschedule.h"
#include "velvox/containers.h"
#include "velvox/iaudiodecoder.h"
#include "velvox/iaudiomanager.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// Owns one OpenAL output device and context, the listener, the effects object
// and every sound it makes. Device, context and feature probes live in
// audiomanager.cpp; sound creation and the registries in audiomanagersounds.cpp.
class cAudioSource;

class cAudioManager : public IAudioManager, public cMemoryOverride {
public:
    static constexpr unsigned int kSourceProbeLimit = 1024;

    cAudioManager() = default;
    ~cAudioManager() override = default;
    cAudioManager(const cAudioManager&) = delete;
    cAudioManager& operator=(const cAudioManager&) = delete;

    AudioFormat toAudioFormat(int value) override;
    unsigned int getMaxSources() override { return maxSources; }
    void setDistanceModel(int model) override;
    int getDistanceModel() override { return distanceModel; }
    bool isEFXSupported() override { return efxSupported; }
    int getEFXMajorVersion() override { return efxSupported ? efxMajorVersion : 0; }
    int getEFXMinorVersion() override { return efxSupported ? efxMinorVersion : 0; }
    const char* getVersionString() override;
    const char* getVendorString() override;
    const char* getRendererString() override;
    const char* getExtensionsString() override;
    bool isEAXSupported() override { return extensionFlags[Eax]; }
    bool isEAX2Supported() override { return extensionFlags[Eax2]; }
    bool isEAX3Supported() override { return extensionFlags[Eax3]; }
    bool isEAX4Supported() override { return extensionFlags[Eax4]; }
    bool isEAX5Supported() override { return extensionFlags[Eax5]; }
    bool isEAX3EmulatedSupported() override { return extensionFlags[Eax3Emulated]; }
    bool isEAX4EmulatedSupported() override { return extensionFlags[Eax4Emulated]; }
    bool isOffsetSupported() override { return extensionFlags[SourceOffset]; }
    bool isLinearDistanceSupported() override { return extensionFlags[LinearDistance]; }
    bool isExponentDistanceSupported() override { return extensionFlags[ExponentDistance]; }
    bool isEAXRAMSupported() override;
    int getEAXRAMSize() override;
    int getEAXRAMFree() override;
    float getEAXRAMFreePercent() override;
    float getEAXRAMUsedPercent() override;

    bool initialize(const char* deviceName, int outputFrequency, int maxAuxiliarySends) override;
    void shutdown() override;
    void update() override;
    IAudioSource* getSoundByName(const char* name) override;
    void releaseAllSources() override;
    void release(IAudioSource* source) override;

    const char* getAvailableDeviceName(unsigned int index) override;
    unsigned int getAvailableDeviceCount() override;
    const char* getDefaultDeviceName() override;

    IAudioSource* create(const char* name, const char* filename, bool stream) override;
    IAudioSource* createFromMemory(const char* name, const char* data, size_t length, const char* extension) override;
    IAudioSource* createFromRaw(const char* name, const char* data, size_t length, unsigned int frequency,
                                AudioFormat format) override;

    bool registerAudioDecoder(IAudioDecoderFactory* factory, const char* extension) override;
    void unregisterAudioDecoder(const char* extension) override;
    bool isAudioDecoderRegistered(const char* extension) override;
    IAudioDecoderFactory* getAudioDecoderFactory(const char* extension) override;
    void unregisterAllAudioDecoders() override;

    bool registerDataSource(IDataSourceFactory* factory, const char* name, int priority) override;
    void unregisterDataSource(const char* name) override;
    bool isDataSourceRegistered(const char* name) override;
    IDataSourceFactory* getDataSourceFactory(const char* name) override;
    void unregisterAllDataSources() override;

    void registerEventHandler(IManagerEventHandler* handler) override;
    void unregisterEventHandler(IManagerEventHandler* handler) override;
    void unregisterAllEventHandlers() override;

    IListener* getListener() override { return &listener; }
    IAudioEffects* getEffects() override { return &effects; }
    bool isDeviceLost() override;

    // One pass of the update thread: services the sounds that are due (and,
    // after a filter or effect changed, every streaming sound, so each binds
    // what changed) and returns when the next one is due. Sounds due later,
    // paused, ended or stopped are passed over without their lock.
    UpdateTime updateDueSounds();

    // Reads the playback device list once; createAudioManager calls it.
    void enumerateDevices();
    // Registers the built-in decoders and the file data source.
    void registerDefaultFactories();

    // The manager's OpenAL context, null while it has none; for tests and
    // diagnostics.
    ALCcontext* getOpenALContext() const { return context; }

private:
    enum ExtensionFlag {
        Eax,
        Eax2,
        Eax3,
        Eax4,
        Eax5,
        Eax3Emulated,
        Eax4Emulated,
        SourceOffset,
        LinearDistance,
        ExponentDistance,
        ExtensionFlagCount
    };
    using PriorityEntry = std::pair<int, cString>;

    const char* openALString(ALenum name);
    void recordExtensionFlags();
    void probeEAXRAM();
    unsigned int countSources();
    void clearErrors();
    IAudioSource* adoptDecoder(IAudioDecoder* decoder, const char* name, const char* function);
    IDataSource* openDataSource(const char* filename, bool stream);
    IAudioDecoder* decoderFor(const char* extension, IDataSource* stream);
    void sortDataSourcePriorities();

    ALenum eaxRAMFreeEnum = 0;
    ALenum eaxRAMSizeEnum = 0;
    bool eaxRAMSupported = false;
    cMutex mutex;
    ALCcontext* context = nullptr;
    ALCdevice* device = nullptr;
    bool efxSupported = false;
    int efxMajorVersion = 0;
    int efxMinorVersion = 0;
    bool initialised = false;
    unsigned int maxSources = 0;
    int distanceModel = 0;

    cMap<cString, IAudioSource*> soundsByName;
    cVector<cAudioSource*> sources;
    // The filter and effect change epoch the last pass has seen.
    unsigned long long effectBindingEpochSeen = 0;
    cMap<cString, IAudioDecoderFactory*> decoderFactories;
    cMap<cString, IDataSourceFactory*> dataSourceFactories;
    cVector<PriorityEntry> dataSourcePriorities;

    cListener listener;
    cAudioEffects effects;
    cVector<cString> deviceNames;
    cString defaultDeviceName;
    bool extensionFlags[ExtensionFlagCount] = {};
    cHandlerList<IManagerEventHandler> eventHandlers;
};

}  // namespace velvox
