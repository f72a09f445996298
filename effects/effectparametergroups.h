#pragma once

#include <AL/al.h>

#include "effects/efxfunctions.h"
#include "velvox/effectparameters.h"
#include "velvox/efxtypes.h"

namespace velvox {

// The stored parameters of every effect type, one group each.
struct EffectParameterGroups {
    EAXReverbParameters eaxReverb;
    ReverbParameters reverb;
    ChorusParameters chorus;
    DistortionParameters distortion;
    EchoParameters echo;
    FlangerParameters flanger;
    FrequencyShiftParameters frequencyShift;
    VocalMorpherParameters vocalMorpher;
    PitchShifterParameters pitchShifter;
    RingModulatorParameters ringModulator;
    AutowahParameters autowah;
    CompressorParameters compressor;
    EqualizerParameters equalizer;
};

// Writes the group of the given type to the effect, one OpenAL call per
// parameter in the group's fixed order, converting the values OpenAL only
// knows by a few codes (waveforms, directions, phonemes). Writes nothing for
// Null and values outside the enumeration. Reads no error: the caller checks
// the group as a whole. The caller holds the table's mutex.
void writeEffectParameters(const EFXFunctions& efx, ALuint effect, EffectType type,
                           const EffectParameterGroups& groups);

}  // namespace velvox
