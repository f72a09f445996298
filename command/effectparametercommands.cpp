// Commands that set and read the chorus, echo, distortion, flanger,
// frequency-shifter and vocal-morpher parameters of a numbered effect. Each
// line below defines one setter and its getter over one field of the
// engine's parameter group.
#include "command/commands.h"
#include "command/effectforwarding.h"

using namespace velvox;
using namespace velvox::command;

// F rows: setter (effect, float value), getter returning the float.
#define VX_EFFECT_FLOAT(group, field, setter, getter)                                                              \
    VX_COMMAND void setter(int32_t effect, float value) {                                                        \
        setEffectParameter<group>(effect, &group::Group::field, value);                                          \
    }                                                                                                            \
    VX_COMMAND int32_t getter(int32_t effect) { return effectFloat<group>(effect, &group::Group::field); }

// L rows over integer fields: setter (effect, integer value), getter
// returning the integer.
#define VX_EFFECT_INTEGER(group, field, setter, getter)                                                            \
    VX_COMMAND void setter(int32_t effect, int32_t value) {                                                      \
        setEffectParameter<group>(effect, &group::Group::field, static_cast<int>(value));                        \
    }                                                                                                            \
    VX_COMMAND int32_t getter(int32_t effect) { return effectInteger<group>(effect, &group::Group::field); }

// F rows over integer fields: the value is rounded to the nearest integer,
// and read back as a float.
#define VX_EFFECT_ROUNDED(group, field, setter, getter)                                                            \
    VX_COMMAND void setter(int32_t effect, float value) {                                                        \
        setEffectRounded<group>(effect, &group::Group::field, value);                                            \
    }                                                                                                            \
    VX_COMMAND int32_t getter(int32_t effect) { return effectRounded<group>(effect, &group::Group::field); }

// Each macro line defines a setter and a getter for one field. The setter runs madeEffect's
// checks, copies the effect's current group, changes only this field and writes the whole group
// back, so the other fields keep their stored values. On a failed check the setter does nothing
// and the getter returns 0. Chorus waveform and phase cross as plain integers. The flanger's phase
// and the shifter's directions go through roundedInteger: 2.5 sets 3, -2.5 sets -3 and NaN sets 0,
// and the getter then returns the stored 3 as the bits of 3.0.
VX_EFFECT_INTEGER(ChorusGroup, waveform, vxSetChorusWaveform, vxGetChorusWaveform)
VX_EFFECT_INTEGER(ChorusGroup, phase, vxSetChorusPhase, vxGetChorusPhase)
VX_EFFECT_FLOAT(ChorusGroup, rate, vxSetChorusRate, vxGetChorusRate)
VX_EFFECT_FLOAT(ChorusGroup, depth, vxSetChorusDepth, vxGetChorusDepth)
VX_EFFECT_FLOAT(ChorusGroup, feedback, vxSetChorusFeedback, vxGetChorusFeedback)
VX_EFFECT_FLOAT(ChorusGroup, delay, vxSetChorusDelay, vxGetChorusDelay)

VX_EFFECT_FLOAT(EchoGroup, delay, vxSetEchoDelay, vxGetEchoDelay)
VX_EFFECT_FLOAT(EchoGroup, lrDelay, vxSetEchoLRDelay, vxGetEchoLRDelay)
VX_EFFECT_FLOAT(EchoGroup, damping, vxSetEchoDamping, vxGetEchoDamping)
VX_EFFECT_FLOAT(EchoGroup, feedback, vxSetEchoFeedback, vxGetEchoFeedback)
VX_EFFECT_FLOAT(EchoGroup, spread, vxSetEchoSpread, vxGetEchoSpread)

// Both spellings of the EQ centre rows name the one pair of functions.
VX_EFFECT_FLOAT(DistortionGroup, edge, vxSetDistortionEdge, vxGetDistortionEdge)
VX_EFFECT_FLOAT(DistortionGroup, gain, vxSetDistortionGain, vxGetDistortionGain)
VX_EFFECT_FLOAT(DistortionGroup, lowpassCutoff, vxSetDistortionLowPassCutoff, vxGetDistortionLowPassCuttoff)
VX_EFFECT_FLOAT(DistortionGroup, eqCenter, vxSetDistortionEQCentre, vxGetDistortionEQCentre)
VX_EFFECT_FLOAT(DistortionGroup, eqBandwidth, vxSetDistortionEQBandwidth, vxGetDistortionEQBandwidth)

VX_EFFECT_INTEGER(FlangerGroup, waveform, vxSetFlangerWaveform, vxGetFlangerWaveform)
VX_EFFECT_ROUNDED(FlangerGroup, phase, vxSetFlangerPhase, vxGetFlangerPhase)
VX_EFFECT_FLOAT(FlangerGroup, rate, vxSetFlangerRate, vxGetFlangerRate)
VX_EFFECT_FLOAT(FlangerGroup, depth, vxSetFlangerDepth, vxGetFlangerdepth)
VX_EFFECT_FLOAT(FlangerGroup, feedback, vxSetFlangerFeedback, vxGetFlangerFeedback)
VX_EFFECT_FLOAT(FlangerGroup, delay, vxSetFlangerDelay, vxGetFlangerDelay)

VX_EFFECT_FLOAT(FrequencyShiftGroup, frequency, vxSetFreqShiftFrequency, vxGetFreqShiftFrequency)
VX_EFFECT_ROUNDED(FrequencyShiftGroup, leftDirection, vxSetFreqShiftLDirection, vxGetFreqShiftLDirection)
VX_EFFECT_ROUNDED(FrequencyShiftGroup, rightDirection, vxSetFreqShiftRDirection, vxGetFreqShiftRDirection)

VX_EFFECT_INTEGER(VocalMorpherGroup, phonemeA, vxSetEffectVMPhonemeA, vxGetEffectVMPhonemeA)
VX_EFFECT_INTEGER(VocalMorpherGroup, phonemeB, vxSetEffectVMPhonemeB, vxGetEffectVMPhonemeB)
VX_EFFECT_INTEGER(VocalMorpherGroup, phonemeACoarseTuning, vxSetEffectVMPhonemeATuning, vxGetEffectVMPhonemeATuning)
VX_EFFECT_INTEGER(VocalMorpherGroup, phonemeBCoarseTuning, vxSetEffectVMPhonemeBTuning, vxGetEffectVMPhonemeBTuning)
VX_EFFECT_INTEGER(VocalMorpherGroup, waveform, vxSetEffectVMWaveform, vxGetEffectVMWaveform)
VX_EFFECT_FLOAT(VocalMorpherGroup, rate, vxSetEffectVMRate, vxGetEffectVMRate)

#undef VX_EFFECT_FLOAT
#undef VX_EFFECT_INTEGER
#undef VX_EFFECT_ROUNDED
