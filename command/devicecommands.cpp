// Commands that list and choose the playback device and report what OpenAL
// and the device offer.
#include <cstring>

#include "command/commands.h"
#include "command/deviceindex.h"
#include "command/forwarding.h"
#include "velvox/containers.h"

using namespace velvox;
using namespace velvox::command;

namespace {

// The manager once the system has started, or null with the not-started error recorded. fail runs
// only when the manager is null, because the `||` short-circuits, and whatever fail returns the
// result is then that null manager.
IAudioManager* startedManager() { return state.manager != nullptr || fail(kNotStarted) ? state.manager : nullptr; }

// An OpenAL text of the manager, or null (error 12) before the system starts.
char* managerText(char* previous, const char* (IAudioManager::*text)()) {
    // Without a manager, the text handed on is null, so the host gets the same string result as
    // after any other failed check.
    IAudioManager* manager = startedManager();
    return hostString(previous, manager != nullptr ? (manager->*text)() : nullptr);
}

// A yes/no finding of the manager, once a device is initialized.
int32_t managerFlag(bool (IAudioManager::*query)()) { return deviceReady() && (state.manager->*query)() ? 1 : 0; }

// Gives 1 only when a device is ready, an effects object exists and it reports the type. Only the
// device check records an error; a missing effects object just gives 0.
int32_t effectSupport(EffectType type) {
    return deviceReady() && state.effects != nullptr && state.effects->isEffectSupported(type) ? 1 : 0;
}

int32_t filterSupport(FilterType type) {
    return deviceReady() && state.effects != nullptr && state.effects->isFilterSupported(type) ? 1 : 0;
}

}  // namespace

// The count is 0 with the not-started error recorded before start-up. No device needs to be
// initialized, so devices can be listed before one is chosen.
VX_COMMAND int32_t vxGetDeviceCount() {
    IAudioManager* manager = startedManager();
    return manager != nullptr ? static_cast<int32_t>(manager->getAvailableDeviceCount()) : 0;
}

// Host indices are 1-based and the manager's are 0-based, so index 3 reads
// getAvailableDeviceName(2). Indices below 1 are rejected before the unsigned comparison, so a
// negative index cannot wrap into range.
VX_COMMAND char* vxGetDeviceName(char* previous, int32_t index) {
    IAudioManager* manager = startedManager();
    if (manager == nullptr) return hostString(previous, nullptr);
    if (index < 1 || static_cast<unsigned int>(index) > manager->getAvailableDeviceCount()) {
        fail(kDeviceOutOfRange);
        return hostString(previous, nullptr);
    }
    return hostString(previous, manager->getAvailableDeviceName(static_cast<unsigned int>(index - 1)));
}

VX_COMMAND char* vxDefaultDeviceName(char* previous) {
    return managerText(previous, &IAudioManager::getDefaultDeviceName);
}

// Apart from the not-started error, this records no error. A null or empty default name counts as
// no default device.
VX_COMMAND int32_t vxHasDefaultAudioDevice() {
    IAudioManager* manager = startedManager();
    if (manager == nullptr) return 0;
    const char* name = manager->getDefaultDeviceName();
    return name != nullptr && name[0] != '\0' ? 1 : 0;
}

// The already-initialized check comes before the started check. A second call after a device is
// set therefore reports error kAlreadyInitialized, even once the manager is gone.
VX_COMMAND void vxSetDevice(int32_t index) {
    if (state.deviceInitialized != 0) {
        fail(kAlreadyInitialized);
        return;
    }
    IAudioManager* manager = startedManager();
    if (manager == nullptr) return;
    if (index < 1 || static_cast<unsigned int>(index) > manager->getAvailableDeviceCount()) {
        fail(kDeviceOutOfRange);
        return;
    }
    // The chosen name is copied into a cString. That copy is what both initialize and the later
    // index lookup receive.
    const cString name(manager->getAvailableDeviceName(static_cast<unsigned int>(index - 1)));
    if (!manager->initialize(name.c_str(), -1, 4)) {
        fail(kInitializeFailed);
        return;
    }
    // When there is no listener, the initialization just made is undone before the error is
    // recorded, so the device is not left half set up.
    state.listener = manager->getListener();
    if (state.listener == nullptr) {
        vxiDeInitializeInternal();
        fail(kNoListener);
        return;
    }
    // The stored index is searched again by name, and the last exact match wins. With devices
    // named A, B, A, choosing index 1 stores 3.
    state.currentDeviceIndex = hostDeviceIndex(manager, name.c_str());
    // The shared start-up step runs last, after the listener and index are in place.
    vxiInitializeInternal();
}

// Returns 0 with an error recorded when no device is ready or the device is lost.
VX_COMMAND int32_t vxGetCurrentDeviceID() { return deviceReady() ? state.currentDeviceIndex : 0; }

VX_COMMAND char* vxGetALVersion(char* previous) { return managerText(previous, &IAudioManager::getVersionString); }
VX_COMMAND char* vxGetALVendor(char* previous) { return managerText(previous, &IAudioManager::getVendorString); }
VX_COMMAND char* vxGetALRenderer(char* previous) { return managerText(previous, &IAudioManager::getRendererString); }
VX_COMMAND char* vxGetALExtensions(char* previous) {
    return managerText(previous, &IAudioManager::getExtensionsString);
}

// managerFlag calls the query only after deviceReady succeeds, because `&&` short-circuits. The
// result is 1 only when both hold.
VX_COMMAND int32_t vxEFXSupport() { return managerFlag(&IAudioManager::isEFXSupported); }
// The EFX version numbers come straight from the manager, or 0 without a ready device.
VX_COMMAND int32_t vxEFXMajorVersion() { return deviceReady() ? state.manager->getEFXMajorVersion() : 0; }
VX_COMMAND int32_t vxEFXMinorVersion() { return deviceReady() ? state.manager->getEFXMinorVersion() : 0; }
VX_COMMAND int32_t vxEAX10Support() { return managerFlag(&IAudioManager::isEAXSupported); }
VX_COMMAND int32_t vxEAX20Support() { return managerFlag(&IAudioManager::isEAX2Supported); }
VX_COMMAND int32_t vxEAX30Support() { return managerFlag(&IAudioManager::isEAX3Supported); }
VX_COMMAND int32_t vxEAX40Support() { return managerFlag(&IAudioManager::isEAX4Supported); }
VX_COMMAND int32_t vxEAX50Support() { return managerFlag(&IAudioManager::isEAX5Supported); }
VX_COMMAND int32_t vxEAX30EmuSupport() { return managerFlag(&IAudioManager::isEAX3EmulatedSupported); }
VX_COMMAND int32_t vxEAX40EmuSupport() { return managerFlag(&IAudioManager::isEAX4EmulatedSupported); }

// Each of these support checks is 0, not an error, when there is no effects object.
VX_COMMAND int32_t vxEAXReverbSupport() { return effectSupport(EffectType::EAXReverb); }
VX_COMMAND int32_t vxReverbSupport() { return effectSupport(EffectType::Reverb); }
VX_COMMAND int32_t vxChorusSupport() { return effectSupport(EffectType::Chorus); }
VX_COMMAND int32_t vxDistortionSupport() { return effectSupport(EffectType::Distortion); }
VX_COMMAND int32_t vxEchoSupport() { return effectSupport(EffectType::Echo); }
VX_COMMAND int32_t vxFlangerSupport() { return effectSupport(EffectType::Flanger); }
VX_COMMAND int32_t vxFrequencyShifterSupport() { return effectSupport(EffectType::FrequencyShifter); }
VX_COMMAND int32_t vxVocalMorpherSupport() { return effectSupport(EffectType::VocalMorpher); }
VX_COMMAND int32_t vxPitchShifterSupport() { return effectSupport(EffectType::PitchShifter); }
VX_COMMAND int32_t vxRingModulatorSupport() { return effectSupport(EffectType::RingModulator); }
VX_COMMAND int32_t vxAutowahSupport() { return effectSupport(EffectType::Autowah); }
VX_COMMAND int32_t vxCompressorSupport() { return effectSupport(EffectType::Compressor); }
VX_COMMAND int32_t vxEqualizerSupport() { return effectSupport(EffectType::Equalizer); }
VX_COMMAND int32_t vxLowPassFilterSupport() { return filterSupport(FilterType::LowPass); }
VX_COMMAND int32_t vxHighPassFilterSupport() { return filterSupport(FilterType::HighPass); }
VX_COMMAND int32_t vxBandPassFilterSupport() { return filterSupport(FilterType::BandPass); }
