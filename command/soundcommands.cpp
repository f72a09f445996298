// Commands that make, play, stop, query and delete numbered sounds.
#include "command/commands.h"
#include "command/forwarding.h"

using namespace velvox;
using namespace velvox::command;

namespace {

// Every engine sound is made under a fixed name telling how it was made; the
// commands keep the pointer and never look a sound up by name.
constexpr char kFileSoundName[] = "soundf";
constexpr char kMemorySoundName[] = "soundr";

// Runs the action on the sound of every slot in use, in slot order.
template <class Action>
void forEverySound(Action action) {
    if (!deviceReady()) return;
    for (int32_t i = 0; i < state.soundSlotCount; ++i) {
        if (state.soundSlots[i].inUse == 1) action(state.soundSlots[i].source);
    }
}

// Fills a free slot with a new engine sound, or records the error when the
// engine made none.
void occupy(SoundSlot* slot, IAudioSource* sound, ErrorCode noSound) {
    if (sound == nullptr) {
        fail(noSound);
        return;
    }
    slot->source = sound;
    slot->inUse = 1;
}

// An explicit stop counts down, but never below 0: the all-sounds commands
// start sounds without counting them.
void countStop() {
    if (state.activeSoundCount > 0) --state.activeSoundCount;
}

void playSound(int32_t number, bool relative) {
    IAudioSource* sound = usedSound(number);
    if (sound == nullptr) return;
    if (sound->isPlaying()) {
        fail(kAlreadyPlaying);
        return;
    }
    // Resuming a paused sound does not count as another start.
    if (!sound->isPaused()) ++state.activeSoundCount;
    sound->play(relative);
}

}  // namespace

VX_COMMAND void vxLoadSound(int32_t number, const char* fileName, int32_t /*alwaysStreamed*/) {
    SoundSlot* slot = freeSlot(number);
    if (slot == nullptr) return;
    occupy(slot, state.manager->create(kFileSoundName, fileName, true), kLoadFailed);
}

VX_COMMAND void vxMakeSoundFromMemory(int32_t number, int64_t data, int64_t byteCount, int32_t frequency,
                                      int32_t formatCode) {
    SoundSlot* slot = freeSlot(number, kNotStarted);
    if (slot == nullptr) return;
    // No sound plays at 0 Hz or less.
    if (frequency <= 0) {
        fail(kNoSoundFromData);
        return;
    }
    // Pointer and size use all 64 bits; the engine copies the bytes, so the
    // host may reuse its memory at once. A negative size is no size.
    const char* bytes = reinterpret_cast<const char*>(static_cast<intptr_t>(data));
    const size_t length = byteCount > 0 ? static_cast<size_t>(byteCount) : 0;
    // A block that holds a whole sound file (WAV, Ogg, FLAC, ...) plays as
    // that file, found by its content; any other block is raw PCM at the
    // given rate and format.
    IAudioSource* sound = state.manager->createFromMemory(kMemorySoundName, bytes, length, "");
    if (sound == nullptr) {
        sound = state.manager->createFromRaw(kMemorySoundName, bytes, length, static_cast<unsigned int>(frequency),
                                             state.manager->toAudioFormat(formatCode));
    }
    occupy(slot, sound, kNoSoundFromData);
}

VX_COMMAND void vxDeleteSound(int32_t number) {
    SoundSlot* slot = usedSlot(number);
    if (slot == nullptr) return;
    if (slot->source->isPlaying()) {
        slot->source->stop();
        countStop();
    }
    state.manager->release(slot->source);
    slot->inUse = 0;
}

VX_COMMAND void vxDeleteAllSounds() {
    if (!deviceReady()) return;
    for (int32_t i = 0; i < state.soundSlotCount; ++i) {
        SoundSlot& slot = state.soundSlots[i];
        if (slot.inUse != 1) continue;
        slot.source->stop();
        slot.inUse = 0;
    }
    state.manager->releaseAllSources();
}

VX_COMMAND void vxPlaySound(int32_t number) { playSound(number, false); }

// Flag 1 plays in world coordinates like vxPlaySound; any other value plays
// relative to the listener.
VX_COMMAND void vxPlaySoundRel(int32_t number, int32_t flag) { playSound(number, flag != 1); }

VX_COMMAND void vxStopSound(int32_t number) {
    IAudioSource* sound = usedSound(number);
    if (sound == nullptr) return;
    if (sound->isPlaying() || sound->isPaused()) {
        sound->stop();
        countStop();
    }
}

VX_COMMAND void vxPauseSound(int32_t number) {
    IAudioSource* sound = usedSound(number);
    if (sound != nullptr && sound->isPlaying()) sound->pause();
}

VX_COMMAND void vxPlayAllSounds() {
    forEverySound([](IAudioSource* sound) { sound->play(false); });
}
VX_COMMAND void vxPauseAllSounds() {
    forEverySound([](IAudioSource* sound) { sound->pause(); });
}
VX_COMMAND void vxStopAllSounds() {
    forEverySound([](IAudioSource* sound) { sound->stop(); });
}

VX_COMMAND void vxSeekSound(int32_t number, float seconds, int32_t flag) {
    IAudioSource* sound = usedSound(number);
    if (sound != nullptr && !sound->seek(seconds, flag == 1)) fail(kSeekRefused);
}

VX_COMMAND int32_t vxGetSoundExist(int32_t number) {
    if (!deviceReady()) return 0;
    return number >= 1 && number <= state.soundSlotCount && state.soundSlots[number - 1].inUse == 1 ? 1 : 0;
}

// The 1-based number of a free slot at or after the cursor, or -1. The
// search does not wrap, and the cursor stays on the slot found.
VX_COMMAND int32_t vxFindFreeSource() {
    if (state.freeSlotCursor > state.soundSlotCount - 1) state.freeSlotCursor = 0;
    for (int32_t i = state.freeSlotCursor; i < state.soundSlotCount; ++i) {
        if (state.soundSlots[i].inUse == 0) {
            state.freeSlotCursor = i;
            return i + 1;
        }
    }
    return -1;
}

VX_COMMAND int32_t vxActiveSounds() { return state.activeSoundCount; }

VX_COMMAND int32_t vxGetMaxSounds() { return state.manager != nullptr ? state.soundSlotCount : 0; }

VX_COMMAND int32_t vxIsPlaying(int32_t number) { return soundFlag(number, &IAudioSource::isPlaying); }
VX_COMMAND int32_t vxIsPaused(int32_t number) { return soundFlag(number, &IAudioSource::isPaused); }
VX_COMMAND int32_t vxGetLooping(int32_t number) { return soundFlag(number, &IAudioSource::isLooping); }
VX_COMMAND int32_t vxGetSoundSeekingSupport(int32_t number) {
    return soundFlag(number, &IAudioSource::isSeekingSupported);
}

VX_COMMAND void vxSetLooping(int32_t number, int32_t loop) {
    if (IAudioSource* sound = usedSound(number)) sound->setLooping(loop > 0);
}

VX_COMMAND void vxSetVolume(int32_t number, float volume) { setSoundFloat(number, &IAudioSource::setVolume, volume); }
VX_COMMAND void vxSetSoundVolume(int32_t number, float volume) { vxSetVolume(number, volume); }
VX_COMMAND int32_t vxGetVolume(int32_t number) { return soundFloat(number, &IAudioSource::getVolume); }
VX_COMMAND int32_t vxGetSoundVolume(int32_t number) { return vxGetVolume(number); }
VX_COMMAND void vxSetSoundVolumeMin(int32_t number, float volume) {
    setSoundFloat(number, &IAudioSource::setMinVolume, volume);
}
VX_COMMAND int32_t vxGetSoundVolumeMin(int32_t number) { return soundFloat(number, &IAudioSource::getMinVolume); }
VX_COMMAND void vxSetSoundVolumeMax(int32_t number, float volume) {
    setSoundFloat(number, &IAudioSource::setMaxVolume, volume);
}
VX_COMMAND int32_t vxGetSoundVolumeMax(int32_t number) { return soundFloat(number, &IAudioSource::getMaxVolume); }
VX_COMMAND void vxSetSoundSpeed(int32_t number, float speed) { setSoundFloat(number, &IAudioSource::setPitch, speed); }
VX_COMMAND int32_t vxGetSoundSpeed(int32_t number) { return soundFloat(number, &IAudioSource::getPitch); }
VX_COMMAND int32_t vxGetSoundTime(int32_t number) { return soundFloat(number, &IAudioSource::getCurrentTime); }
VX_COMMAND int32_t vxGetSoundTotalTime(int32_t number) { return soundFloat(number, &IAudioSource::getTotalTime); }
VX_COMMAND int32_t vxGetSoundFrequency(int32_t number) { return soundInteger(number, &IAudioSource::getFrequency); }

// A free slot gives -1 rather than 0, which would read as 8-bit mono; other
// failed checks give 0.
VX_COMMAND int32_t vxGetSoundFormat(int32_t number) {
    const bool deviceAndNumberOk = state.deviceInitialized == 1 && number >= 1 && number <= state.soundSlotCount;
    return soundInteger(number, &IAudioSource::getFormat, deviceAndNumberOk ? -1 : 0);
}
