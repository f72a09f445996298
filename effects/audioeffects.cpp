#include "effects/audioeffects.h"

#include "effects/alerror.h"
#include "effects/effect.h"
#include "effects/efxobjectname.h"
#include "effects/filter.h"

namespace velvox {

namespace {

// The probe never asks for more slots than this.
constexpr unsigned int kMaxProbedEffectSlots = 256;

struct EffectTypeProbe {
    EffectType type;
    ALenum openALType;
};

// The order in which the effect types are tried on the probe effect.
constexpr EffectTypeProbe kEffectTypeProbes[] = {
    {EffectType::Reverb, AL_EFFECT_REVERB},
    {EffectType::EAXReverb, AL_EFFECT_EAXREVERB},
    {EffectType::Chorus, AL_EFFECT_CHORUS},
    {EffectType::Distortion, AL_EFFECT_DISTORTION},
    {EffectType::Echo, AL_EFFECT_ECHO},
    {EffectType::Flanger, AL_EFFECT_FLANGER},
    {EffectType::FrequencyShifter, AL_EFFECT_FREQUENCY_SHIFTER},
    {EffectType::VocalMorpher, AL_EFFECT_VOCAL_MORPHER},
    {EffectType::PitchShifter, AL_EFFECT_PITCH_SHIFTER},
    {EffectType::RingModulator, AL_EFFECT_RING_MODULATOR},
    {EffectType::Autowah, AL_EFFECT_AUTOWAH},
    {EffectType::Compressor, AL_EFFECT_COMPRESSOR},
    {EffectType::Equalizer, AL_EFFECT_EQUALIZER},
};

struct FilterTypeProbe {
    FilterType type;
    ALenum openALType;
};

constexpr FilterTypeProbe kFilterTypeProbes[] = {
    {FilterType::LowPass, AL_FILTER_LOWPASS},
    {FilterType::HighPass, AL_FILTER_HIGHPASS},
    {FilterType::BandPass, AL_FILTER_BANDPASS},
};

// Hands out an object only when OpenAL made it; one that could not be made
// is released at once rather than left to the caller's null check.
template <class Object>
Object* keepIfValid(Object* object) {
    if (object == nullptr) return nullptr;
    if (!object->isValid()) {
        object->drop();
        return nullptr;
    }
    return object;
}

}  // namespace

IEffect* cAudioEffects::createEffect() {
    cScopedLock lock(mutex);
    return keepIfValid(VX_NEW("velvox::cAudioEffects::createEffect") cEffect(&efx));
}

IFilter* cAudioEffects::createFilter() {
    cScopedLock lock(mutex);
    return keepIfValid(VX_NEW("velvox::cAudioEffects::createFilter") cFilter(&efx));
}

bool cAudioEffects::isEffectSupported(const EffectType& type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < kEffectTypeCount && effectSupport[index];
}

bool cAudioEffects::isFilterSupported(const FilterType& type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < kFilterTypeCount && filterSupport[index];
}

void cAudioEffects::checkEFXSupport() {
    cScopedLock lock(mutex);
    maxEffectSlots = 0;
    for (bool& supported : effectSupport) supported = false;
    for (bool& supported : filterSupport) supported = false;
    if (!efx.supported) return;

    cScopedLock efxLock(efx.mutex);
    // Every slot the device grants stays allocated while the types are
    // probed. Declared after the locks, the slots are deleted, the last one
    // first, before the locks are given back.
    cEffectSlotName slots[kMaxProbedEffectSlots];
    for (cEffectSlotName& slot : slots) {
        if (!slot.generate(&efx)) break;
        ++maxEffectSlots;
    }
    probeEffectTypes();
    probeFilterTypes();
}

void cAudioEffects::probeEffectTypes() {
    cEffectObjectName probe;
    if (!probe.generate(&efx)) return;
    effectSupport[static_cast<int>(EffectType::Null)] = true;
    for (const EffectTypeProbe& candidate : kEffectTypeProbes) {
        effectSupport[static_cast<int>(candidate.type)] =
            alCallsSucceed([&] { efx.alEffecti(probe.get(), AL_EFFECT_TYPE, candidate.openALType); });
    }
}

void cAudioEffects::probeFilterTypes() {
    cFilterObjectName probe;
    if (!probe.generate(&efx)) return;
    filterSupport[static_cast<int>(FilterType::Null)] = true;
    for (const FilterTypeProbe& candidate : kFilterTypeProbes) {
        filterSupport[static_cast<int>(candidate.type)] =
            alCallsSucceed([&] { efx.alFilteri(probe.get(), AL_FILTER_TYPE, candidate.openALType); });
    }
}

}  // namespace velvox
