#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <optional>
#include <string>

#include "effects/audioeffects.h"

namespace velvox_test {

// The default OpenAL device with a current context asking for four
// auxiliary sends, as the manager opens it; closed again on destruction.
class OpenALTestDevice {
public:
    OpenALTestDevice();
    ~OpenALTestDevice();
    OpenALTestDevice(const OpenALTestDevice&) = delete;
    OpenALTestDevice& operator=(const OpenALTestDevice&) = delete;

    bool isOpen() const { return context != nullptr; }
    ALCdevice* getDevice() const { return device; }

private:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// Loads the effects object's EFX table for the device and probes it, the way
// the manager's initialize does. Returns what the loading returned.
bool loadAndProbeEFX(velvox::cAudioEffects& effects, ALCdevice* device);

// The EFX getters, fetched by the test itself so that what the engine wrote
// is read back independently of the engine's table.
struct EFXReadBack {
    EFXReadBack();

    ALint effectInt(ALuint effect, ALenum parameter) const;
    ALfloat effectFloat(ALuint effect, ALenum parameter) const;
    void effectVector(ALuint effect, ALenum parameter, ALfloat xyz[3]) const;
    ALint filterInt(ALuint filter, ALenum parameter) const;
    ALfloat filterFloat(ALuint filter, ALenum parameter) const;
    ALint slotInt(ALuint slot, ALenum parameter) const;
    ALfloat slotFloat(ALuint slot, ALenum parameter) const;
    bool isEffect(ALuint effect) const { return alIsEffect(effect) == AL_TRUE; }
    bool isFilter(ALuint filter) const { return alIsFilter(filter) == AL_TRUE; }
    bool isSlot(ALuint slot) const { return alIsAuxiliaryEffectSlot(slot) == AL_TRUE; }

    LPALGETEFFECTI alGetEffecti;
    LPALGETEFFECTF alGetEffectf;
    LPALGETEFFECTFV alGetEffectfv;
    LPALGETFILTERI alGetFilteri;
    LPALGETFILTERF alGetFilterf;
    LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti;
    LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf;
    LPALISEFFECT alIsEffect;
    LPALISFILTER alIsFilter;
    LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot;
};


}  // namespace velvox_test
