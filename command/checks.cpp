#include "command/checks.h"

namespace velvox {
namespace command {

bool deviceReady(ErrorCode noDeviceError) {
    if (state.deviceInitialized != 1) return fail(noDeviceError);
    // A device whose backend failed stays lost: nothing that needs it can
    // work, and saying so beats a sound that silently stopped.
    if (state.manager != nullptr && state.manager->isDeviceLost()) return fail(kDeviceLost);
    return true;
}

namespace {

SoundSlot* numberedSlot(int32_t number, ErrorCode noDeviceError) {
    if (!deviceReady(noDeviceError)) return nullptr;
    if (number < 1 || number > state.soundSlotCount) {
        fail(kSoundOutOfRange);
        return nullptr;
    }
    return &state.soundSlots[number - 1];
}

}  // namespace

SoundSlot* usedSlot(int32_t number) {
    SoundSlot* slot = numberedSlot(number, kNoDevice);
    if (slot == nullptr) return nullptr;
    if (slot->inUse != 1) {
        fail(kSoundNotInUse);
        return nullptr;
    }
    return slot;
}

IAudioSource* usedSound(int32_t number) {
    SoundSlot* slot = usedSlot(number);
    return slot != nullptr ? slot->source : nullptr;
}

SoundSlot* freeSlot(int32_t number, ErrorCode noDeviceError) {
    SoundSlot* slot = numberedSlot(number, noDeviceError);
    if (slot == nullptr) return nullptr;
    if (slot->inUse != 0) {
        fail(kSoundInUse);
        return nullptr;
    }
    return slot;
}

}  // namespace command
}  // namespace velvox
