// The module's life: the host's entry points, starting the engine, the status
// queries and the last-error code.
#include <cstdlib>

#include "command/commands.h"
#include "command/deviceindex.h"
#include "command/efxtables.h"
#include "velvox/containers.h"
#include "velvox/export.h"

namespace velvox {
namespace command {

ModuleState state;

bool fail(ErrorCode code) {
    state.lastError = code;
    return false;
}

namespace {

// The reserved table is allocated and cleared with the slot table; no
// command reads it.
constexpr int32_t kReservedSlots4 = 4;

SoundSlot* clearedSlots(int32_t count) {
    return static_cast<SoundSlot*>(std::calloc(static_cast<size_t>(count > 0 ? count : 0) + 1, sizeof(SoundSlot)));
}

void freeSlotTables() {
    std::free(state.soundSlots);
    std::free(state.reservedSlots4);
    state.soundSlots = state.reservedSlots4 = nullptr;
    state.soundSlotCount = 0;
}

void destroyManager() {
    state.manager->releaseAllSources();
    releaseEffectsAndFilters();
    state.manager->shutdown();
    destroyAudioManager(state.manager);
    state.manager = nullptr;
}

// The capture device and a capture run go with the capture engine, so a new
// engine starts with no capture device chosen and one may be chosen again.
void destroyCapture() {
    state.capture->shutdown();
    destroyAudioCapture(state.capture);
    state.capture = nullptr;
    state.captureInitialized = 0;
    state.capturing = 0;
    state.currentCaptureDeviceIndex = 0;
}

// Started without a playback device: the manager waits for vxSetDevice.
void startWithoutDevice() { state.capture = velvox::createAudioCapture(false); }

}  // namespace
}  // namespace command
}  // namespace velvox

using namespace velvox::command;

// Host entry points: C++ names, found by their decorated symbols.
VELVOX_API void Constructor() {}

VELVOX_API void ReceiveCoreDataPtr(void* coreData) { state.coreData = static_cast<HostCoreData*>(coreData); }

// The host calls this before it unloads the library. The engine goes too:
// an OpenAL device left open would keep OpenAL's mixer thread running after
// the library and OpenAL are unmapped. Every field then goes back to its
// load-time value, so a host that constructs the module again without
// unloading it starts from scratch.
VELVOX_API void Destructor() {
    if (state.manager != nullptr) destroyManager();
    if (state.capture != nullptr) destroyCapture();
    freeSlotTables();
    state = ModuleState{};
}

VX_COMMAND void vxiInitializeInternal() {
    state.deviceInitialized = 1;
    state.effects = state.manager->getEffects();
    state.reservedSlots4 = clearedSlots(kReservedSlots4);
    state.soundSlotCount = static_cast<int32_t>(state.manager->getMaxSources());
    state.soundSlots = clearedSlots(state.soundSlotCount);
}

VX_COMMAND void vxiDeInitializeInternal() {
    vxStopAllSounds();
    destroyManager();
    state.currentDeviceIndex = 0;
}

VX_COMMAND void vxStart(int32_t mode) {
    // A device, once initialized, stays so for the life of the process.
    if (state.deviceInitialized != 0) return;
    if (state.manager != nullptr) destroyManager();
    if (state.capture != nullptr) destroyCapture();

    // The manager opens the default device itself, so that a device that does
    // not open is seen: error 4, and the system stays started without a
    // device, where vxSetDevice may choose another one.
    state.manager = velvox::createAudioManager(false);
    if (state.manager == nullptr) {
        fail(kInitializeFailed);
        return;
    }
    if (mode != 1) {
        startWithoutDevice();
        return;
    }
    if (!state.manager->initialize(nullptr, -1, 4)) {
        fail(kInitializeFailed);
        startWithoutDevice();
        return;
    }
    state.listener = state.manager->getListener();
    if (state.listener == nullptr) {
        vxiDeInitializeInternal();
        fail(kNoListener);
        return;
    }
    const velvox::cString defaultName(state.manager->getDefaultDeviceName());
    state.currentDeviceIndex = hostDeviceIndex(state.manager, defaultName.c_str());
    state.deviceInitialized = 1;
    state.capture = velvox::createAudioCapture(false);
    vxiInitializeInternal();
}

VX_COMMAND int32_t vxStarted() { return state.manager != nullptr ? 1 : 0; }

VX_COMMAND int32_t vxDeviceInitialized() { return state.deviceInitialized == 1 ? 1 : 0; }

VX_COMMAND int32_t vxErrorOccurred() { return state.lastError; }

VX_COMMAND void vxErrorReset() { state.lastError = kNoError; }
