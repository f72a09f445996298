// Commands that make numbered effects, choose their type and send sounds
// into them.
#include "command/commands.h"
#include "command/efxtables.h"
#include "command/forwarding.h"

using namespace velvox;
using namespace velvox::command;

VX_COMMAND int32_t vxGetMaxEffects() { return deviceReady() ? effectCount() : 0; }

VX_COMMAND void vxMakeEffect(int32_t number) { makeEffect(number); }

VX_COMMAND int32_t vxEffectExist(int32_t number) { return effectExists(number); }

// The engine's EffectType numbers: 0 null, 1 EAX reverb, 2 reverb, 3 chorus
// ... 13 equalizer. Other values are stored and read back as they are, and
// the engine applies them as the null effect.
VX_COMMAND void vxSetEffectMode(int32_t number, int32_t type) {
    if (IEffect* effect = madeEffect(number)) effect->setType(static_cast<EffectType>(type));
}

VX_COMMAND int32_t vxGetEffectMode(int32_t number) {
    IEffect* effect = madeEffect(number);
    return effect != nullptr ? static_cast<int32_t>(effect->getType()) : 0;
}

// Sends the sound into the effect on one of its auxiliary sends (0 to 3, or
// fewer when the device grants fewer); effect 0 empties the send. Checks: the
// sound (1, 8, 2), then the effect (8, 2), then the send number (8).
VX_COMMAND void vxApplyEffectToSound(int32_t soundNumber, int32_t effectNumber, int32_t send) {
    IAudioSource* sound = usedSound(soundNumber);
    IEffect* effect = nullptr;
    if (sound == nullptr || !effectOrNone(effectNumber, &effect)) return;
    if (send < 0 || static_cast<unsigned int>(send) >= sound->getMaxEffectSlots()) {
        fail(kSoundOutOfRange);
        return;
    }
    if (effect != nullptr) {
        sound->attachEffect(static_cast<unsigned int>(send), effect);
    } else {
        sound->removeEffect(static_cast<unsigned int>(send));
    }
}
