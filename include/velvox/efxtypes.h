#pragma once

#include <cstdint>

namespace velvox {

// Kinds of EFX effect. The values are the engine's own numbering, not
// OpenAL's: EAXReverb (1) stands for AL_EFFECT_EAXREVERB (0x8000) and Reverb
// (2) for AL_EFFECT_REVERB (1). Any value outside 1 to 13 is applied as
// AL_EFFECT_NULL. Scoped, because both enumerations name a Null value.
enum class EffectType : int32_t {
    Null = 0,
    EAXReverb = 1,
    Reverb = 2,
    Chorus = 3,
    Distortion = 4,
    Echo = 5,
    Flanger = 6,
    FrequencyShifter = 7,
    VocalMorpher = 8,
    PitchShifter = 9,
    RingModulator = 10,
    Autowah = 11,
    Compressor = 12,
    Equalizer = 13,
};

// Number of EffectType values, Null included.
constexpr int kEffectTypeCount = 14;

// Kinds of EFX filter; these equal OpenAL's AL_FILTER_* values. Any other
// value is applied as AL_FILTER_NULL.
enum class FilterType : int32_t {
    Null = 0,
    LowPass = 1,
    HighPass = 2,
    BandPass = 3,
};

// Number of FilterType values, Null included.
constexpr int kFilterTypeCount = 4;

}  // namespace velvox
