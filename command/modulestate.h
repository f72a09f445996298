#pragma once

#include <cstdint>

#include "command/hostinterface.h"
#include "velvox/iaudiocapture.h"
#include "velvox/iaudiomanager.h"
#include "velvox/ieffect.h"
#include "velvox/ifilter.h"

// Symbols the host binds to: plain C names, exported from libvelvox.so.
#define VX_COMMAND extern "C" __attribute__((visibility("default")))

namespace velvox {
namespace command {

// The last-error codes a command can record. 0 is "no error".
enum ErrorCode : int32_t {
    kNoError = 0,
    kNoDevice = 1,              // no playback device initialized
    kSoundNotInUse = 2,         // the sound number names a free slot
    kNoListener = 3,            // the manager gave no listener
    kInitializeFailed = 4,      // manager, playback or capture device failed
    kLoadFailed = 5,            // no sound from the file
    kSoundInUse = 6,            // the slot for a new sound is taken
    kAlreadyPlaying = 7,        // play of a playing sound
    kSoundOutOfRange = 8,       // sound number outside 1 to the slot count
    kSeekRefused = 9,           // the sound refused the seek
    kAlreadyInitialized = 10,   // device already chosen, or no capture engine
    kDeviceOutOfRange = 11,     // device index outside the list
    kNotStarted = 12,           // no manager / capture engine yet
    kCaptureUnsupported = 13,   // OpenAL offers no capture
    kCaptureRefused = 14,       // capturing could not begin
    kNoCaptureDevice = 15,      // no capture device initialized
    kAlreadyCapturing = 16,     // capturing is running
    kNoSoundFromData = 17,      // no sound from the given or captured data
    kEffectNotMade = 18,        // the engine made no effect or filter
    kDeviceLost = 19,           // the playback device was lost
};

// One host sound number: the engine sound it holds while in use. The manager
// owns the sound; the slot only refers to it.
struct SoundSlot {
    IAudioSource* source;
    uint8_t inUse;
};

// Effects are numbered 1 to the auxiliary slot count the effects object
// found, which is never above 256; filters 1 to 32.
constexpr int32_t kEffectTableSize = 256;
constexpr int32_t kFilterTableSize = 32;

// Everything the commands share. One per process; all zero when the library
// is loaded. The host calls commands from one thread, so nothing is locked.
struct ModuleState {
    HostCoreData* coreData;
    IAudioManager* manager;
    IAudioCapture* capture;
    IListener* listener;
    IAudioEffects* effects;
    uint8_t deviceInitialized;
    uint8_t captureInitialized;
    uint8_t capturing;
    int32_t lastError;
    SoundSlot* soundSlots;
    int32_t soundSlotCount;
    SoundSlot* reservedSlots4;
    // Effects and filters made by number (entry n-1); each entry holds the
    // reference the effects object gave with it, null while free.
    IEffect* effectTable[kEffectTableSize];
    IFilter* filterTable[kFilterTableSize];
    int32_t currentDeviceIndex;
    int32_t currentCaptureDeviceIndex;
    int32_t freeSlotCursor;
    int32_t activeSoundCount;
};

extern ModuleState state;

// Records a failure; returns false so a check can end with it.
bool fail(ErrorCode code);

}  // namespace command
}  // namespace velvox
