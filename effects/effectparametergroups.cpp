/*
 * Writes the stored parameter group that matches an effect's type to an OpenAL effect object. Each
 * type has a table whose entries pair an EFX parameter with a member pointer into its group and,
 * for integer fields, a conversion that maps out-of-range codes to a default.
 * writeEffectParameters picks the table by type, and writeGroup walks it in order, making one
 * alEffect call per entry. Nothing here locks or checks errors: cEffect::updateEffect calls this
 * under the table's mutex and reads the pending OpenAL error once, after all the writes.
 */
#include "effects/effectparametergroups.h"

#include <cstddef>

namespace velvox {

namespace {

// The default conversion: integer fields without a listed conversion, such as the pitch shifter's
// tunings, are written as stored.
int unchanged(int value) { return value; }

// Chorus and flanger know sinusoid (0) and triangle (1); any other value
// becomes triangle.
int triangleUnlessSinusoid(int value) { return value == 0 ? 0 : 1; }

// Codes 0 to 2 (shift directions, morpher and ring modulator waveforms);
// any other value becomes 0.
int zeroUnlessUpToTwo(int value) { return value >= 0 && value <= 2 ? value : 0; }

// The 30 EFX phonemes, 0 to 29; any other value becomes phoneme A (0).
int zeroUnlessPhoneme(int value) { return value >= 0 && value <= 29 ? value : 0; }

// One parameter of a group: which field goes to which EFX parameter, and how.
// Floats go through alEffectf, integers and bools through alEffecti, vectors
// through alEffectfv.
template <class Group>
struct ParameterWrite {
    // The type of the member pointer picks the constructor, so each entry sets exactly one of the
    // four field pointers and the other three stay null.
    constexpr ParameterWrite(ALenum parameterName, float Group::*field) : parameter(parameterName), floatField(field) {}
    // The conversion is used only for integer fields; other entries keep the default convert,
    // which write never calls for them.
    constexpr ParameterWrite(ALenum parameterName, int Group::*field, int (*conversion)(int) = unchanged)
        : parameter(parameterName), intField(field), convert(conversion) {}
    constexpr ParameterWrite(ALenum parameterName, bool Group::*field) : parameter(parameterName), boolField(field) {}
    constexpr ParameterWrite(ALenum parameterName, cVector3 Group::*field) : parameter(parameterName), vectorField(field) {}

    // The branches test the field pointers in a fixed order; because each constructor sets only
    // one, each entry makes exactly one call.
    void write(const EFXFunctions& efx, ALuint effect, const Group& values) const {
        if (floatField != nullptr) {
            efx.alEffectf(effect, parameter, values.*floatField);
        } else if (intField != nullptr) {
            efx.alEffecti(effect, parameter, convert(values.*intField));
        } else if (boolField != nullptr) {
            // A bool goes out as 1 or 0. This is how the compressor's on/off switch and the
            // reverbs' decay HF limit are written.
            efx.alEffecti(effect, parameter, values.*boolField ? 1 : 0);
        } else if (vectorField != nullptr) {
            const cVector3& vector = values.*vectorField;
            // The three components are copied into a contiguous ALfloat array, because alEffectfv
            // reads three floats through one pointer. The layout of cVector3 in memory is not
            // relied on.
            const ALfloat xyz[3] = {vector.x, vector.y, vector.z};
            efx.alEffectfv(effect, parameter, xyz);
        }
    }

    ALenum parameter;
    float Group::*floatField = nullptr;
    int Group::*intField = nullptr;
    bool Group::*boolField = nullptr;
    cVector3 Group::*vectorField = nullptr;
    int (*convert)(int) = unchanged;
};

using EAXReverb = EAXReverbParameters;
// Entries are written in table order, so a failing call still lets the later ones run. The two pan
// fields go through alEffectfv and the decay HF limit as an integer.
const ParameterWrite<EAXReverb> kEAXReverbWrites[] = {
    {AL_EAXREVERB_DENSITY, &EAXReverb::density},
    {AL_EAXREVERB_DIFFUSION, &EAXReverb::diffusion},
    {AL_EAXREVERB_GAIN, &EAXReverb::gain},
    {AL_EAXREVERB_GAINHF, &EAXReverb::gainHF},
    {AL_EAXREVERB_GAINLF, &EAXReverb::gainLF},
    {AL_EAXREVERB_DECAY_TIME, &EAXReverb::decayTime},
    {AL_EAXREVERB_DECAY_HFRATIO, &EAXReverb::decayHFRatio},
    {AL_EAXREVERB_DECAY_LFRATIO, &EAXReverb::decayLFRatio},
    {AL_EAXREVERB_REFLECTIONS_GAIN, &EAXReverb::reflectionsGain},
    {AL_EAXREVERB_REFLECTIONS_DELAY, &EAXReverb::reflectionsDelay},
    {AL_EAXREVERB_REFLECTIONS_PAN, &EAXReverb::reflectionsPan},
    {AL_EAXREVERB_LATE_REVERB_GAIN, &EAXReverb::lateReverbGain},
    {AL_EAXREVERB_LATE_REVERB_DELAY, &EAXReverb::lateReverbDelay},
    {AL_EAXREVERB_LATE_REVERB_PAN, &EAXReverb::lateReverbPan},
    {AL_EAXREVERB_ECHO_TIME, &EAXReverb::echoTime},
    {AL_EAXREVERB_ECHO_DEPTH, &EAXReverb::echoDepth},
    {AL_EAXREVERB_MODULATION_TIME, &EAXReverb::modulationTime},
    {AL_EAXREVERB_MODULATION_DEPTH, &EAXReverb::modulationDepth},
    {AL_EAXREVERB_HFREFERENCE, &EAXReverb::hfReference},
    {AL_EAXREVERB_LFREFERENCE, &EAXReverb::lfReference},
    {AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, &EAXReverb::roomRolloffFactor},
    {AL_EAXREVERB_AIR_ABSORPTION_GAINHF, &EAXReverb::airAbsorptionGainHF},
    {AL_EAXREVERB_DECAY_HFLIMIT, &EAXReverb::decayHFLimit},
};

using Reverb = ReverbParameters;
// The plain reverb has no LF, pan, echo or modulation parameters, so only the fields it shares
// with EAX reverb are listed.
const ParameterWrite<Reverb> kReverbWrites[] = {
    {AL_REVERB_DENSITY, &Reverb::density},
    {AL_REVERB_DIFFUSION, &Reverb::diffusion},
    {AL_REVERB_GAIN, &Reverb::gain},
    {AL_REVERB_GAINHF, &Reverb::gainHF},
    {AL_REVERB_DECAY_TIME, &Reverb::decayTime},
    {AL_REVERB_DECAY_HFRATIO, &Reverb::decayHFRatio},
    {AL_REVERB_REFLECTIONS_GAIN, &Reverb::reflectionsGain},
    {AL_REVERB_REFLECTIONS_DELAY, &Reverb::reflectionsDelay},
    {AL_REVERB_LATE_REVERB_GAIN, &Reverb::lateReverbGain},
    {AL_REVERB_LATE_REVERB_DELAY, &Reverb::lateReverbDelay},
    {AL_REVERB_ROOM_ROLLOFF_FACTOR, &Reverb::roomRolloffFactor},
    {AL_REVERB_AIR_ABSORPTION_GAINHF, &Reverb::airAbsorptionGainHF},
    {AL_REVERB_DECAY_HFLIMIT, &Reverb::decayHFLimit},
};

using Chorus = ChorusParameters;
// Only the waveform is converted. For example, a stored 5 is written as 1 (triangle), while 0
// stays sinusoid.
const ParameterWrite<Chorus> kChorusWrites[] = {
    {AL_CHORUS_WAVEFORM, &Chorus::waveform, triangleUnlessSinusoid},
    {AL_CHORUS_PHASE, &Chorus::phase},
    {AL_CHORUS_RATE, &Chorus::rate},
    {AL_CHORUS_DEPTH, &Chorus::depth},
    {AL_CHORUS_FEEDBACK, &Chorus::feedback},
    {AL_CHORUS_DELAY, &Chorus::delay},
};

using Distortion = DistortionParameters;
// All five distortion parameters are floats.
const ParameterWrite<Distortion> kDistortionWrites[] = {
    {AL_DISTORTION_EDGE, &Distortion::edge},
    {AL_DISTORTION_GAIN, &Distortion::gain},
    {AL_DISTORTION_LOWPASS_CUTOFF, &Distortion::lowpassCutoff},
    {AL_DISTORTION_EQCENTER, &Distortion::eqCenter},
    {AL_DISTORTION_EQBANDWIDTH, &Distortion::eqBandwidth},
};

using Echo = EchoParameters;
// All five echo parameters are floats.
const ParameterWrite<Echo> kEchoWrites[] = {
    {AL_ECHO_DELAY, &Echo::delay},       {AL_ECHO_LRDELAY, &Echo::lrDelay}, {AL_ECHO_DAMPING, &Echo::damping},
    {AL_ECHO_FEEDBACK, &Echo::feedback}, {AL_ECHO_SPREAD, &Echo::spread},
};

using Flanger = FlangerParameters;
// This uses the same waveform rule as chorus: a stored -1 is written as 1.
const ParameterWrite<Flanger> kFlangerWrites[] = {
    {AL_FLANGER_WAVEFORM, &Flanger::waveform, triangleUnlessSinusoid},
    {AL_FLANGER_PHASE, &Flanger::phase},
    {AL_FLANGER_RATE, &Flanger::rate},
    {AL_FLANGER_DEPTH, &Flanger::depth},
    {AL_FLANGER_FEEDBACK, &Flanger::feedback},
    {AL_FLANGER_DELAY, &Flanger::delay},
};

using FrequencyShift = FrequencyShiftParameters;
// The directions are clamped to codes 0 to 2. For example, a stored -1 is written as 0, and 2
// stays 2.
const ParameterWrite<FrequencyShift> kFrequencyShiftWrites[] = {
    {AL_FREQUENCY_SHIFTER_FREQUENCY, &FrequencyShift::frequency},
    {AL_FREQUENCY_SHIFTER_LEFT_DIRECTION, &FrequencyShift::leftDirection, zeroUnlessUpToTwo},
    {AL_FREQUENCY_SHIFTER_RIGHT_DIRECTION, &FrequencyShift::rightDirection, zeroUnlessUpToTwo},
};

using VocalMorpher = VocalMorpherParameters;
// Both phonemes are clamped to 0 to 29, so a stored 30 becomes phoneme A (0). The coarse tunings
// pass unchanged, and the waveform uses the 0-to-2 rule.
const ParameterWrite<VocalMorpher> kVocalMorpherWrites[] = {
    {AL_VOCAL_MORPHER_PHONEMEA, &VocalMorpher::phonemeA, zeroUnlessPhoneme},
    {AL_VOCAL_MORPHER_PHONEMEB, &VocalMorpher::phonemeB, zeroUnlessPhoneme},
    {AL_VOCAL_MORPHER_PHONEMEA_COARSE_TUNING, &VocalMorpher::phonemeACoarseTuning},
    {AL_VOCAL_MORPHER_PHONEMEB_COARSE_TUNING, &VocalMorpher::phonemeBCoarseTuning},
    {AL_VOCAL_MORPHER_WAVEFORM, &VocalMorpher::waveform, zeroUnlessUpToTwo},
    {AL_VOCAL_MORPHER_RATE, &VocalMorpher::rate},
};

using PitchShifter = PitchShifterParameters;
// Both tunings are integers written without conversion.
const ParameterWrite<PitchShifter> kPitchShifterWrites[] = {
    {AL_PITCH_SHIFTER_COARSE_TUNE, &PitchShifter::coarseTune},
    {AL_PITCH_SHIFTER_FINE_TUNE, &PitchShifter::fineTune},
};

using RingModulator = RingModulatorParameters;
// The frequency and cutoff are floats. The waveform is clamped to 0 to 2, so a stored 3 is written
// as 0.
const ParameterWrite<RingModulator> kRingModulatorWrites[] = {
    {AL_RING_MODULATOR_FREQUENCY, &RingModulator::frequency},
    {AL_RING_MODULATOR_HIGHPASS_CUTOFF, &RingModulator::highPassCutoff},
    {AL_RING_MODULATOR_WAVEFORM, &RingModulator::waveform, zeroUnlessUpToTwo},
};

using Autowah = AutowahParameters;
// All four autowah parameters are floats.
const ParameterWrite<Autowah> kAutowahWrites[] = {
    {AL_AUTOWAH_ATTACK_TIME, &Autowah::attackTime},
    {AL_AUTOWAH_RELEASE_TIME, &Autowah::releaseTime},
    {AL_AUTOWAH_RESONANCE, &Autowah::resonance},
    {AL_AUTOWAH_PEAK_GAIN, &Autowah::peakGain},
};

using Compressor = CompressorParameters;
// The compressor's only parameter is its on/off flag, taken from the bool field.
const ParameterWrite<Compressor> kCompressorWrites[] = {
    {AL_COMPRESSOR_ONOFF, &Compressor::active},
};

using Equalizer = EqualizerParameters;
// The equalizer has four bands, written low, mid 1, mid 2, high. Each band writes its gain before
// its cutoff, or before its center and width.
const ParameterWrite<Equalizer> kEqualizerWrites[] = {
    {AL_EQUALIZER_LOW_GAIN, &Equalizer::lowGain},       {AL_EQUALIZER_LOW_CUTOFF, &Equalizer::lowCutoff},
    {AL_EQUALIZER_MID1_GAIN, &Equalizer::mid1Gain},     {AL_EQUALIZER_MID1_CENTER, &Equalizer::mid1Center},
    {AL_EQUALIZER_MID1_WIDTH, &Equalizer::mid1Width},   {AL_EQUALIZER_MID2_GAIN, &Equalizer::mid2Gain},
    {AL_EQUALIZER_MID2_CENTER, &Equalizer::mid2Center}, {AL_EQUALIZER_MID2_WIDTH, &Equalizer::mid2Width},
    {AL_EQUALIZER_HIGH_GAIN, &Equalizer::highGain},     {AL_EQUALIZER_HIGH_CUTOFF, &Equalizer::highCutoff},
};

// Count is deduced from the array reference, so a table can grow or shrink without a separate
// length constant.
template <class Group, size_t Count>
void writeGroup(const EFXFunctions& efx, ALuint effect, const Group& values,
                const ParameterWrite<Group> (&writes)[Count]) {
    for (const ParameterWrite<Group>& parameter : writes) parameter.write(efx, effect, values);
}

}  // namespace

// Only the group of the given type is read. The other groups keep their stored values, so
// switching back to a type writes its earlier settings again.
void writeEffectParameters(const EFXFunctions& efx, ALuint effect, EffectType type,
                           const EffectParameterGroups& groups) {
    // The switch has no default case, so adding an EffectType without a case here leaves that type
    // writing nothing.
    switch (type) {
        case EffectType::EAXReverb: return writeGroup(efx, effect, groups.eaxReverb, kEAXReverbWrites);
        case EffectType::Reverb: return writeGroup(efx, effect, groups.reverb, kReverbWrites);
        case EffectType::Chorus: return writeGroup(efx, effect, groups.chorus, kChorusWrites);
        case EffectType::Distortion: return writeGroup(efx, effect, groups.distortion, kDistortionWrites);
        case EffectType::Echo: return writeGroup(efx, effect, groups.echo, kEchoWrites);
        case EffectType::Flanger: return writeGroup(efx, effect, groups.flanger, kFlangerWrites);
        case EffectType::FrequencyShifter:
            return writeGroup(efx, effect, groups.frequencyShift, kFrequencyShiftWrites);
        case EffectType::VocalMorpher: return writeGroup(efx, effect, groups.vocalMorpher, kVocalMorpherWrites);
        case EffectType::PitchShifter: return writeGroup(efx, effect, groups.pitchShifter, kPitchShifterWrites);
        case EffectType::RingModulator: return writeGroup(efx, effect, groups.ringModulator, kRingModulatorWrites);
        case EffectType::Autowah: return writeGroup(efx, effect, groups.autowah, kAutowahWrites);
        case EffectType::Compressor: return writeGroup(efx, effect, groups.compressor, kCompressorWrites);
        case EffectType::Equalizer: return writeGroup(efx, effect, groups.equalizer, kEqualizerWrites);
        // Null has no parameters to write. The caller still sets the effect type and writes the
        // slot's gain and send-auto flag.
        case EffectType::Null: break;
    }
    // Null, and values outside the enumeration, have nothing to write.
}

}  // namespace velvox
