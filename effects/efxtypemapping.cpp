/*
 * Maps engine effect and filter types to OpenAL type codes through tables indexed by the
 * enumeration value, so each table must keep its enumeration's order.
 */
#include "effects/efxtypemapping.h"

#include <AL/efx.h>

namespace velvox {

namespace {

// Indexed by EffectType.
constexpr ALenum kOpenALEffectTypes[kEffectTypeCount] = {
    AL_EFFECT_NULL,
    AL_EFFECT_EAXREVERB,
    AL_EFFECT_REVERB,
    AL_EFFECT_CHORUS,
    AL_EFFECT_DISTORTION,
    AL_EFFECT_ECHO,
    AL_EFFECT_FLANGER,
    AL_EFFECT_FREQUENCY_SHIFTER,
    AL_EFFECT_VOCAL_MORPHER,
    AL_EFFECT_PITCH_SHIFTER,
    AL_EFFECT_RING_MODULATOR,
    AL_EFFECT_AUTOWAH,
    AL_EFFECT_COMPRESSOR,
    AL_EFFECT_EQUALIZER,
};

// Indexed by FilterType.
constexpr ALenum kOpenALFilterTypes[kFilterTypeCount] = {
    AL_FILTER_NULL,
    AL_FILTER_LOWPASS,
    AL_FILTER_HIGHPASS,
    AL_FILTER_BANDPASS,
};

}  // namespace

ALenum toOpenALEffectType(EffectType type) {
    const int index = static_cast<int>(type);
    // Out-of-range values such as -1 or kEffectTypeCount fall back to the null type instead of
    // reading past the table; index 3 gives AL_EFFECT_CHORUS.
    return index >= 0 && index < kEffectTypeCount ? kOpenALEffectTypes[index] : AL_EFFECT_NULL;
}

ALenum toOpenALFilterType(FilterType type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < kFilterTypeCount ? kOpenALFilterTypes[index] : AL_FILTER_NULL;
}

}  // namespace velvox
