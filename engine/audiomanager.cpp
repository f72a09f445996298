/*
 * Opens and closes one manager's OpenAL device and context, probes what the device offers
 * (sources, EFX, EAX-RAM, extensions) and lists playback devices, beside the process-wide
 * functions that create and destroy managers. Managers made by createAudioManager sit in one
 * update registry, whose thread calls updateDueSounds through updateManager.
 * noteEffectBindingChange, called when a filter changes, raises a shared epoch and wakes that
 * thread so sounds bind again. shutdown tears down in reverse order: sources, listener, context,
 * device.
 */
#include "engine/audiomanager.h"

#include <atomic>
#include <cstring>

#include "engine/contextscope.h"
#include "engine/deviceconnection.h"
#include "engine/updateregistry.h"

namespace velvox {

namespace {

// The registry holds every manager as its IAudioManager pointer.
UpdateTime updateManager(void* manager) {
    // createAudioManager hands the registry an IAudioManager*, so the pointer goes back to that
    // type before the downcast. cAudioManager also derives from cMemoryOverride, so casting void*
    // straight to cAudioManager* may not land on the same address.
    return static_cast<cAudioManager*>(static_cast<IAudioManager*>(manager))->updateDueSounds();
}

// Made when the library is loaded; its destruction stops the manager update
// thread and waits for it.
cUpdateRegistry managerRegistry(updateManager, "vx-manager");

// Shared by all managers and never reset; each manager keeps the value its last pass saw in
// effectBindingEpochSeen.
std::atomic<unsigned long long> effectBindingEpoch{0};

const char* textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

IAudioManager* createAudioManager(bool initializeDefault) {
    cAudioManager* manager = VX_NEW("velvox::createAudioManager") cAudioManager();
    if (manager == nullptr) return nullptr;
    // Uses the default device, no frequency attribute (-1 is not positive) and 4 auxiliary sends.
    // The result is ignored here: if the device fails to open, the manager is still returned,
    // uninitialised.
    if (initializeDefault) manager->initialize(nullptr, -1, 4);
    manager->enumerateDevices();
    manager->registerDefaultFactories();
    // Entered only once set up, so the update thread never runs a pass over a half-built manager.
    managerRegistry.enter(static_cast<IAudioManager*>(manager));
    return manager;
}

void destroyAudioManager(IAudioManager* manager) {
    if (manager == nullptr) return;
    // Out of the registry first: this waits for an update pass in progress,
    // after which the thread never touches the manager again.
    managerRegistry.leave(manager);
    manager->unregisterAllAudioDecoders();
    manager->unregisterAllDataSources();
    manager->unregisterAllEventHandlers();
    manager->shutdown();
    delete manager;
}

bool isAudioManagerThreadRunning() { return managerRegistry.isRunning(); }

void wakeManagerUpdates() { managerRegistry.wake(); }

void noteEffectBindingChange() {
    // Raised before the wake, so the woken pass already sees the new value.
    effectBindingEpoch.fetch_add(1, std::memory_order_acq_rel);
    managerRegistry.wake();
}

unsigned long long getEffectBindingEpoch() { return effectBindingEpoch.load(std::memory_order_acquire); }

unsigned long long getManagerUpdatePassCount() { return managerRegistry.getPassCount(); }

AudioFormat cAudioManager::toAudioFormat(int value) {
    // Values from Mono8 to Stereo16 pass as they are; any other value, say -1, becomes Mono8.
    return value >= Mono8 && value <= Stereo16 ? static_cast<AudioFormat>(value) : Mono8;
}

void cAudioManager::setDistanceModel(int model) {
    static const ALenum models[] = {
        AL_NONE,
        AL_INVERSE_DISTANCE,
        AL_INVERSE_DISTANCE_CLAMPED,
        AL_LINEAR_DISTANCE,
        AL_LINEAR_DISTANCE_CLAMPED,
        AL_EXPONENT_DISTANCE,
        AL_EXPONENT_DISTANCE_CLAMPED,
    };
    // model indexes the table: 0 is AL_NONE and 2 is AL_INVERSE_DISTANCE_CLAMPED, the value
    // initialize records. An out-of-range index, or a call before initialize, changes nothing.
    if (!initialised || model < 0 || model >= static_cast<int>(sizeof(models) / sizeof(models[0]))) return;
    cContextScope scope(context);
    alDistanceModel(models[model]);
    distanceModel = model;
}

const char* cAudioManager::openALString(ALenum name) {
    cContextScope scope(context);
    return alGetString(name);
}

const char* cAudioManager::getVersionString() { return openALString(AL_VERSION); }
const char* cAudioManager::getVendorString() { return openALString(AL_VENDOR); }
const char* cAudioManager::getRendererString() { return openALString(AL_RENDERER); }
const char* cAudioManager::getExtensionsString() { return openALString(AL_EXTENSIONS); }

bool cAudioManager::initialize(const char* deviceName, int outputFrequency, int maxAuxiliarySends) {
    cScopedLock lock(mutex);
    if (initialised) return false;

    // Room for two key-value pairs plus the zero that ends an ALC attribute list; zero-filled so
    // that end marker follows whatever was added. Frequency -1 with 4 sends gives
    // ALC_MAX_AUXILIARY_SENDS, 4, then zeros.
    ALCint attributes[5] = {};
    int next = 0;
    if (outputFrequency > 0) {
        attributes[next++] = ALC_FREQUENCY;
        attributes[next++] = outputFrequency;
    }
    if (maxAuxiliarySends > 0) {
        attributes[next++] = ALC_MAX_AUXILIARY_SENDS;
        attributes[next++] = maxAuxiliarySends;
    }

    device = alcOpenDevice(deviceName);
    if (device == nullptr) {
        // Cleared so that a failed open stops reporting an earlier device's EAX-RAM.
        eaxRAMSupported = false;
        clearErrors();
        return false;
    }
    probeEAXRAM();
    // Read again below once the context is current, since alIsExtensionPresent answers for the
    // current context.
    recordExtensionFlags();

    context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        clearErrors();
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    if (alcMakeContextCurrent(context) != ALC_TRUE) {
        clearErrors();
        alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        return false;
    }
    // The context is also made current for the process (native callers that
    // use OpenAL beside the engine see the last initialised manager's), but
    // the manager's own work names it on its thread, whatever is current.
    cContextScope scope(context);
    listener.useContext(context);

    maxSources = countSources();
    {
        cScopedLock efxLock(effects.getEFXInterface()->mutex);
        efxSupported = effects.getEFXInterface()->loadEFXFunctions(device);
    }
    effects.checkEFXSupport();
    if (efxSupported) {
        // Zeroed so that a failed query reports 0, not an earlier device's version.
        efxMajorVersion = 0;
        efxMinorVersion = 0;
        alcGetIntegerv(device, ALC_EFX_MAJOR_VERSION, 1, &efxMajorVersion);
        alcGetIntegerv(device, ALC_EFX_MINOR_VERSION, 1, &efxMinorVersion);
    }
    recordExtensionFlags();
    initialised = true;
    distanceModel = 2;  // OpenAL's own default: inverse distance, clamped
    return true;
}

unsigned int cAudioManager::countSources() {
    ALuint names[kSourceProbeLimit];
    unsigned int count = 0;
    // Clears any earlier error, which would otherwise end the probe at zero.
    alGetError();
    // Makes one source at a time until OpenAL refuses or kSourceProbeLimit (1024) is reached; a
    // device allowing 256 yields 256. The probe sources are then deleted again.
    while (count < kSourceProbeLimit) {
        alGenSources(1, &names[count]);
        if (alGetError() != AL_NO_ERROR) break;
        ++count;
    }
    for (unsigned int i = 0; i < count; ++i) alDeleteSources(1, &names[i]);
    alGetError();
    return count;
}

void cAudioManager::shutdown() {
    cScopedLock lock(mutex);
    if (!initialised) return;
    {
        // Sources are released while the context still exists and is named on this thread.
        cContextScope scope(context);
        releaseAllSources();
    }
    listener.useContext(nullptr);
    // Only this manager's own context stops being current: another
    // manager's, current or not, is left alone and its sounds play on.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    context = nullptr;
    alcCloseDevice(device);
    device = nullptr;
    initialised = false;
}

void cAudioManager::enumerateDevices() {
    cScopedLock lock(mutex);
    const ALCchar* names = nullptr;
    const ALCchar* defaultName = nullptr;
    // The full device list is preferred. With neither extension, the list stays empty and the
    // default name keeps its value.
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE) {
        names = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
        defaultName = alcGetString(nullptr, ALC_DEFAULT_ALL_DEVICES_SPECIFIER);
    } else if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE) {
        names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
        defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    }
    // A run of NUL-terminated names ended by an empty name.
    if (names != nullptr) {
        // For names A and B stored as A, NUL, B, NUL, NUL, the loop reads A, steps past its
        // terminator to B, then stops at the empty name.
        for (const ALCchar* name = names; *name != '\0'; name += std::strlen(name) + 1) {
            deviceNames.push_back(cString(name));
        }
    }
    if (defaultName != nullptr) defaultDeviceName = defaultName;
}

void cAudioManager::recordExtensionFlags() {
    // Indexed by ExtensionFlag, so the order must follow the enumeration.
    static const char* const names[ExtensionFlagCount] = {
        "EAX",    "EAX2.0",        "EAX3.0",     "EAX4.0", "EAX5.0", "EAX3.0EMULATED", "EAX4.0EMULATED",
        "AL_EXT_OFFSET", "AL_EXT_LINEAR_DISTANCE", "AL_EXT_EXPONENT_DISTANCE",
    };
    for (int flag = 0; flag < ExtensionFlagCount; ++flag) {
        extensionFlags[flag] = alIsExtensionPresent(names[flag]) == AL_TRUE;
    }
}

void cAudioManager::probeEAXRAM() {
    eaxRAMSupported = false;
    if (alIsExtensionPresent("EAX-RAM") != AL_TRUE) return;
    // EAX-RAM counts only when the extension is named, both buffer-mode functions are exported and
    // all five enumeration names resolve to nonzero values.
    if (alGetProcAddress("EAXSetBufferMode") == nullptr || alGetProcAddress("EAXGetBufferMode") == nullptr) return;
    eaxRAMSizeEnum = alGetEnumValue("AL_EAX_RAM_SIZE");
    eaxRAMFreeEnum = alGetEnumValue("AL_EAX_RAM_FREE");
    const ALenum automatic = alGetEnumValue("AL_STORAGE_AUTOMATIC");
    const ALenum hardware = alGetEnumValue("AL_STORAGE_HARDWARE");
    const ALenum accessible = alGetEnumValue("AL_STORAGE_ACCESSIBLE");
    eaxRAMSupported = eaxRAMSizeEnum != 0 && eaxRAMFreeEnum != 0 && automatic != 0 && hardware != 0 && accessible != 0;
}

void cAudioManager::clearErrors() {
    if (alGetError() == AL_NO_ERROR && device != nullptr) alcGetError(device);
}

bool cAudioManager::isDeviceLost() {
    cScopedLock lock(mutex);
    return device != nullptr && !isDeviceConnected(device);
}

bool cAudioManager::isEAXRAMSupported() {
    cScopedLock lock(mutex);
    return eaxRAMSupported;
}

int cAudioManager::getEAXRAMSize() {
    cScopedLock lock(mutex);
    cContextScope scope(context);
    return device != nullptr ? alGetInteger(eaxRAMSizeEnum) : 0;
}

int cAudioManager::getEAXRAMFree() {
    cScopedLock lock(mutex);
    cContextScope scope(context);
    return device != nullptr ? alGetInteger(eaxRAMFreeEnum) : 0;
}

float cAudioManager::getEAXRAMFreePercent() {
    cScopedLock lock(mutex);
    const int size = getEAXRAMSize();
    // Size 0 gives 0 rather than a division by zero; size 1000 with 250 free gives 25.
    if (size == 0) return 0.0f;
    return static_cast<float>(getEAXRAMFree()) * 100.0f / static_cast<float>(size);
}

float cAudioManager::getEAXRAMUsedPercent() {
    cScopedLock lock(mutex);
    // The remainder of 100: 25 percent free means 75 percent used. Without a device the result is
    // 0.
    return device != nullptr ? 100.0f - getEAXRAMFreePercent() : 0.0f;
}

const char* cAudioManager::getAvailableDeviceName(unsigned int index) {
    cScopedLock lock(mutex);
    if (deviceNames.empty()) return "";
    // An index past the end clamps to the last name: three names and index 10 give the third.
    if (index >= deviceNames.size()) index = static_cast<unsigned int>(deviceNames.size()) - 1;
    return deviceNames[index].c_str();
}

unsigned int cAudioManager::getAvailableDeviceCount() {
    cScopedLock lock(mutex);
    return static_cast<unsigned int>(deviceNames.size());
}

const char* cAudioManager::getDefaultDeviceName() {
    cScopedLock lock(mutex);
    return textOrEmpty(defaultDeviceName.c_str());
}

}  // namespace velvox
