// What an effect writes, read back from OpenAL Soft: for every effect type,
// the type, the slot properties and every parameter of the selected group,
// first with the defaults, then with values set through the group's setter.
#include <functional>
#include <vector>

#include "effects/effect.h"
#include "efxfixture.h"

namespace velvox {
namespace {

using velvox_test::EFXDeviceTest;
using velvox_test::EFXReadBack;

// One EFX parameter and the value OpenAL must report for it.
struct Expected {
    // Int and Float are read with the scalar getters, Vector with the three-float getter.
    enum Kind { Int, Float, Vector };
    ALenum parameter;
    Kind kind;
    // Int expectations are held as float and cast back, which is exact for the small codes used
    // here; only value[0] matters unless the kind is Vector.
    float value[3];
};
// The shorthands i, f and v keep the expectation tables to one call per parameter.
Expected i(ALenum parameter, int value) { return {parameter, Expected::Int, {static_cast<float>(value), 0, 0}}; }
Expected f(ALenum parameter, float value) { return {parameter, Expected::Float, {value, 0, 0}}; }
Expected v(ALenum parameter, float x, float y, float z) { return {parameter, Expected::Vector, {x, y, z}}; }

// Reads each listed parameter from the OpenAL effect named effect and compares it by kind;
// parameters not listed are not checked.
void expectEffectHolds(const EFXReadBack& readBack, ALuint effect, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        // The trace prints the failing parameter's AL constant in hex.
        SCOPED_TRACE(testing::Message() << "parameter 0x" << std::hex << e.parameter);
        switch (e.kind) {
            case Expected::Int:
                EXPECT_EQ(readBack.effectInt(effect, e.parameter), static_cast<int>(e.value[0]));
                break;
            case Expected::Float:
                // EXPECT_FLOAT_EQ tolerates a few units in the last place, enough for a float
                // written and read back.
                EXPECT_FLOAT_EQ(readBack.effectFloat(effect, e.parameter), e.value[0]);
                break;
            case Expected::Vector: {
                // The vector getter fills all three components, and each axis is compared on its
                // own so a failure names it.
                ALfloat xyz[3];
                readBack.effectVector(effect, e.parameter, xyz);
                for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(xyz[axis], e.value[axis]) << "axis " << axis;
                break;
            }
        }
    }
}

// openALType is the AL_EFFECT_* value expected under AL_EFFECT_TYPE. defaults are what OpenAL must
// hold right after setType selects the group. setOtherValues writes new values through the group's
// setter, and otherValues are what must then be read back.
struct GroupCase {
    const char* name;
    EffectType type;
    ALenum openALType;
    std::vector<Expected> defaults;
    std::function<void(IEffect&)> setOtherValues;
    std::vector<Expected> otherValues;
};

// Thirteen rows; the test asserts that count, so a dropped row is noticed.
std::vector<GroupCase> groupCases() {
    return {
        {"EAX reverb", EffectType::EAXReverb, AL_EFFECT_EAXREVERB,
         {f(AL_EAXREVERB_DENSITY, 1.0f), f(AL_EAXREVERB_DIFFUSION, 1.0f), f(AL_EAXREVERB_GAIN, 0.32f),
          f(AL_EAXREVERB_GAINHF, 0.89f), f(AL_EAXREVERB_GAINLF, 0.0f), f(AL_EAXREVERB_DECAY_TIME, 1.49f),
          f(AL_EAXREVERB_DECAY_HFRATIO, 0.83f), f(AL_EAXREVERB_DECAY_LFRATIO, 1.0f),
          f(AL_EAXREVERB_REFLECTIONS_GAIN, 0.05f), f(AL_EAXREVERB_REFLECTIONS_DELAY, 0.007f),
          v(AL_EAXREVERB_REFLECTIONS_PAN, 0, 0, 0), f(AL_EAXREVERB_LATE_REVERB_GAIN, 1.26f),
          f(AL_EAXREVERB_LATE_REVERB_DELAY, 0.011f), v(AL_EAXREVERB_LATE_REVERB_PAN, 0, 0, 0),
          f(AL_EAXREVERB_ECHO_TIME, 0.25f), f(AL_EAXREVERB_ECHO_DEPTH, 0.0f), f(AL_EAXREVERB_MODULATION_TIME, 0.25f),
          f(AL_EAXREVERB_MODULATION_DEPTH, 0.0f), f(AL_EAXREVERB_AIR_ABSORPTION_GAINHF, 0.994f),
          f(AL_EAXREVERB_HFREFERENCE, 5000.0f), f(AL_EAXREVERB_LFREFERENCE, 250.0f),
          f(AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, 0.0f), i(AL_EAXREVERB_DECAY_HFLIMIT, 1)},
         [](IEffect& effect) {
             // The values go in by position, in the order the expectations list them. Most differ
             // from one another and from the defaults, so a field written to the wrong parameter
             // shows as a mismatch. The closing false must read back as DECAY_HFLIMIT 0.
             effect.setEAXReverbParameters({0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 2.5f, 1.2f, 1.3f, 1.5f, 0.1f,
                                            cVector3(0.1f, -0.2f, 0.3f), 2.0f, 0.05f, cVector3(-0.3f, 0.2f, -0.1f),
                                            0.1f, 0.4f, 1.0f, 0.3f, 0.95f, 6000.0f, 300.0f, 1.5f, false});
         },
         {f(AL_EAXREVERB_DENSITY, 0.5f), f(AL_EAXREVERB_DIFFUSION, 0.6f), f(AL_EAXREVERB_GAIN, 0.7f),
          f(AL_EAXREVERB_GAINHF, 0.8f), f(AL_EAXREVERB_GAINLF, 0.9f), f(AL_EAXREVERB_DECAY_TIME, 2.5f),
          f(AL_EAXREVERB_DECAY_HFRATIO, 1.2f), f(AL_EAXREVERB_DECAY_LFRATIO, 1.3f),
          f(AL_EAXREVERB_REFLECTIONS_GAIN, 1.5f), f(AL_EAXREVERB_REFLECTIONS_DELAY, 0.1f),
          v(AL_EAXREVERB_REFLECTIONS_PAN, 0.1f, -0.2f, 0.3f), f(AL_EAXREVERB_LATE_REVERB_GAIN, 2.0f),
          f(AL_EAXREVERB_LATE_REVERB_DELAY, 0.05f), v(AL_EAXREVERB_LATE_REVERB_PAN, -0.3f, 0.2f, -0.1f),
          f(AL_EAXREVERB_ECHO_TIME, 0.1f), f(AL_EAXREVERB_ECHO_DEPTH, 0.4f), f(AL_EAXREVERB_MODULATION_TIME, 1.0f),
          f(AL_EAXREVERB_MODULATION_DEPTH, 0.3f), f(AL_EAXREVERB_AIR_ABSORPTION_GAINHF, 0.95f),
          f(AL_EAXREVERB_HFREFERENCE, 6000.0f), f(AL_EAXREVERB_LFREFERENCE, 300.0f),
          f(AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, 1.5f), i(AL_EAXREVERB_DECAY_HFLIMIT, 0)}},
        {"reverb", EffectType::Reverb, AL_EFFECT_REVERB,
         {f(AL_REVERB_DENSITY, 1.0f), f(AL_REVERB_DIFFUSION, 1.0f), f(AL_REVERB_GAIN, 0.32f),
          f(AL_REVERB_GAINHF, 0.89f), f(AL_REVERB_DECAY_TIME, 1.49f), f(AL_REVERB_DECAY_HFRATIO, 0.83f),
          f(AL_REVERB_REFLECTIONS_GAIN, 0.05f), f(AL_REVERB_REFLECTIONS_DELAY, 0.007f),
          f(AL_REVERB_LATE_REVERB_GAIN, 1.26f), f(AL_REVERB_LATE_REVERB_DELAY, 0.011f),
          f(AL_REVERB_AIR_ABSORPTION_GAINHF, 0.994f), f(AL_REVERB_ROOM_ROLLOFF_FACTOR, 0.0f),
          i(AL_REVERB_DECAY_HFLIMIT, 1)},
         [](IEffect& effect) {
             // Same pattern for the plain reverb: twelve floats in the order of the expectations,
             // then false, which must read back as DECAY_HFLIMIT 0.
             effect.setReverbParameters({0.5f, 0.6f, 0.7f, 0.8f, 2.5f, 1.2f, 1.5f, 0.1f, 2.0f, 0.05f, 0.95f, 1.5f, false});
         },
         {f(AL_REVERB_DENSITY, 0.5f), f(AL_REVERB_DIFFUSION, 0.6f), f(AL_REVERB_GAIN, 0.7f), f(AL_REVERB_GAINHF, 0.8f),
          f(AL_REVERB_DECAY_TIME, 2.5f), f(AL_REVERB_DECAY_HFRATIO, 1.2f), f(AL_REVERB_REFLECTIONS_GAIN, 1.5f),
          f(AL_REVERB_REFLECTIONS_DELAY, 0.1f), f(AL_REVERB_LATE_REVERB_GAIN, 2.0f),
          f(AL_REVERB_LATE_REVERB_DELAY, 0.05f), f(AL_REVERB_AIR_ABSORPTION_GAINHF, 0.95f),
          f(AL_REVERB_ROOM_ROLLOFF_FACTOR, 1.5f), i(AL_REVERB_DECAY_HFLIMIT, 0)}},
        {"chorus", EffectType::Chorus, AL_EFFECT_CHORUS,
         {i(AL_CHORUS_WAVEFORM, 1), i(AL_CHORUS_PHASE, 90), f(AL_CHORUS_RATE, 1.1f), f(AL_CHORUS_DEPTH, 0.1f),
          f(AL_CHORUS_FEEDBACK, 0.25f), f(AL_CHORUS_DELAY, 0.016f)},
         [](IEffect& effect) { effect.setChorusParameters({0, -45, 2.5f, 0.7f, -0.5f, 0.008f}); },
         {i(AL_CHORUS_WAVEFORM, 0), i(AL_CHORUS_PHASE, -45), f(AL_CHORUS_RATE, 2.5f), f(AL_CHORUS_DEPTH, 0.7f),
          f(AL_CHORUS_FEEDBACK, -0.5f), f(AL_CHORUS_DELAY, 0.008f)}},
        {"distortion", EffectType::Distortion, AL_EFFECT_DISTORTION,
         {f(AL_DISTORTION_EDGE, 0.2f), f(AL_DISTORTION_GAIN, 0.05f), f(AL_DISTORTION_LOWPASS_CUTOFF, 8000.0f),
          f(AL_DISTORTION_EQCENTER, 3600.0f), f(AL_DISTORTION_EQBANDWIDTH, 3600.0f)},
         [](IEffect& effect) { effect.setDistortionParameters({0.6f, 0.5f, 12000.0f, 1000.0f, 2000.0f}); },
         {f(AL_DISTORTION_EDGE, 0.6f), f(AL_DISTORTION_GAIN, 0.5f), f(AL_DISTORTION_LOWPASS_CUTOFF, 12000.0f),
          f(AL_DISTORTION_EQCENTER, 1000.0f), f(AL_DISTORTION_EQBANDWIDTH, 2000.0f)}},
        {"echo", EffectType::Echo, AL_EFFECT_ECHO,
         {f(AL_ECHO_DELAY, 0.1f), f(AL_ECHO_LRDELAY, 0.1f), f(AL_ECHO_DAMPING, 0.5f), f(AL_ECHO_FEEDBACK, 0.5f),
          f(AL_ECHO_SPREAD, -1.0f)},
         [](IEffect& effect) { effect.setEchoParameters({0.2f, 0.3f, 0.25f, 0.75f, 0.5f}); },
         {f(AL_ECHO_DELAY, 0.2f), f(AL_ECHO_LRDELAY, 0.3f), f(AL_ECHO_DAMPING, 0.25f), f(AL_ECHO_FEEDBACK, 0.75f),
          f(AL_ECHO_SPREAD, 0.5f)}},
        {"flanger", EffectType::Flanger, AL_EFFECT_FLANGER,
         {i(AL_FLANGER_WAVEFORM, 1), i(AL_FLANGER_PHASE, 0), f(AL_FLANGER_RATE, 0.27f), f(AL_FLANGER_DEPTH, 1.0f),
          f(AL_FLANGER_FEEDBACK, -0.5f), f(AL_FLANGER_DELAY, 0.002f)},
         [](IEffect& effect) { effect.setFlangerParameters({0, 120, 5.0f, 0.4f, 0.6f, 0.003f}); },
         {i(AL_FLANGER_WAVEFORM, 0), i(AL_FLANGER_PHASE, 120), f(AL_FLANGER_RATE, 5.0f), f(AL_FLANGER_DEPTH, 0.4f),
          f(AL_FLANGER_FEEDBACK, 0.6f), f(AL_FLANGER_DELAY, 0.003f)}},
        {"frequency shifter", EffectType::FrequencyShifter, AL_EFFECT_FREQUENCY_SHIFTER,
         {f(AL_FREQUENCY_SHIFTER_FREQUENCY, 0.0f), i(AL_FREQUENCY_SHIFTER_LEFT_DIRECTION, 0),
          i(AL_FREQUENCY_SHIFTER_RIGHT_DIRECTION, 0)},
         [](IEffect& effect) { effect.setFrequencyShiftParameters({440.0f, 1, 2}); },
         {f(AL_FREQUENCY_SHIFTER_FREQUENCY, 440.0f), i(AL_FREQUENCY_SHIFTER_LEFT_DIRECTION, 1),
          i(AL_FREQUENCY_SHIFTER_RIGHT_DIRECTION, 2)}},
        {"vocal morpher", EffectType::VocalMorpher, AL_EFFECT_VOCAL_MORPHER,
         {i(AL_VOCAL_MORPHER_PHONEMEA, 0), i(AL_VOCAL_MORPHER_PHONEMEB, 10),
          i(AL_VOCAL_MORPHER_PHONEMEA_COARSE_TUNING, 0), i(AL_VOCAL_MORPHER_PHONEMEB_COARSE_TUNING, 0),
          i(AL_VOCAL_MORPHER_WAVEFORM, 0), f(AL_VOCAL_MORPHER_RATE, 1.41f)},
         [](IEffect& effect) { effect.setVocalMorpherParameters({3, 20, -5, 7, 2, 5.0f}); },
         {i(AL_VOCAL_MORPHER_PHONEMEA, 3), i(AL_VOCAL_MORPHER_PHONEMEB, 20),
          i(AL_VOCAL_MORPHER_PHONEMEA_COARSE_TUNING, -5), i(AL_VOCAL_MORPHER_PHONEMEB_COARSE_TUNING, 7),
          i(AL_VOCAL_MORPHER_WAVEFORM, 2), f(AL_VOCAL_MORPHER_RATE, 5.0f)}},
        {"pitch shifter", EffectType::PitchShifter, AL_EFFECT_PITCH_SHIFTER,
         {i(AL_PITCH_SHIFTER_COARSE_TUNE, 12), i(AL_PITCH_SHIFTER_FINE_TUNE, 0)},
         [](IEffect& effect) { effect.setPitchShifterParameters({-7, 25}); },
         {i(AL_PITCH_SHIFTER_COARSE_TUNE, -7), i(AL_PITCH_SHIFTER_FINE_TUNE, 25)}},
        {"ring modulator", EffectType::RingModulator, AL_EFFECT_RING_MODULATOR,
         {f(AL_RING_MODULATOR_FREQUENCY, 440.0f), f(AL_RING_MODULATOR_HIGHPASS_CUTOFF, 800.0f),
          i(AL_RING_MODULATOR_WAVEFORM, 0)},
         [](IEffect& effect) { effect.setRingModulatorParameters({1000.0f, 2000.0f, 2}); },
         {f(AL_RING_MODULATOR_FREQUENCY, 1000.0f), f(AL_RING_MODULATOR_HIGHPASS_CUTOFF, 2000.0f),
          i(AL_RING_MODULATOR_WAVEFORM, 2)}},
        {"autowah", EffectType::Autowah, AL_EFFECT_AUTOWAH,
         {f(AL_AUTOWAH_ATTACK_TIME, 0.06f), f(AL_AUTOWAH_RELEASE_TIME, 0.06f), f(AL_AUTOWAH_RESONANCE, 1000.0f),
          f(AL_AUTOWAH_PEAK_GAIN, 11.22f)},
         [](IEffect& effect) { effect.setAutowahParameters({0.2f, 0.3f, 500.0f, 100.0f}); },
         {f(AL_AUTOWAH_ATTACK_TIME, 0.2f), f(AL_AUTOWAH_RELEASE_TIME, 0.3f), f(AL_AUTOWAH_RESONANCE, 500.0f),
          f(AL_AUTOWAH_PEAK_GAIN, 100.0f)}},
        {"compressor", EffectType::Compressor, AL_EFFECT_COMPRESSOR,
         {i(AL_COMPRESSOR_ONOFF, 1)},
         [](IEffect& effect) { effect.setCompressorParameters({false}); },
         {i(AL_COMPRESSOR_ONOFF, 0)}},
        {"equalizer", EffectType::Equalizer, AL_EFFECT_EQUALIZER,
         {f(AL_EQUALIZER_LOW_GAIN, 1.0f), f(AL_EQUALIZER_LOW_CUTOFF, 200.0f), f(AL_EQUALIZER_MID1_GAIN, 1.0f),
          f(AL_EQUALIZER_MID1_CENTER, 500.0f), f(AL_EQUALIZER_MID1_WIDTH, 1.0f), f(AL_EQUALIZER_MID2_GAIN, 1.0f),
          f(AL_EQUALIZER_MID2_CENTER, 3000.0f), f(AL_EQUALIZER_MID2_WIDTH, 1.0f), f(AL_EQUALIZER_HIGH_GAIN, 1.0f),
          f(AL_EQUALIZER_HIGH_CUTOFF, 6000.0f)},
         [](IEffect& effect) {
             // Ten values by band in the order low, mid 1, mid 2, high; each band gives its gain
             // first, then its frequency, and the mid bands also give a width.
             effect.setEqualizerParameters({2.0f, 100.0f, 0.5f, 800.0f, 0.5f, 3.0f, 4000.0f, 0.25f, 0.2f, 10000.0f});
         },
         {f(AL_EQUALIZER_LOW_GAIN, 2.0f), f(AL_EQUALIZER_LOW_CUTOFF, 100.0f), f(AL_EQUALIZER_MID1_GAIN, 0.5f),
          f(AL_EQUALIZER_MID1_CENTER, 800.0f), f(AL_EQUALIZER_MID1_WIDTH, 0.5f), f(AL_EQUALIZER_MID2_GAIN, 3.0f),
          f(AL_EQUALIZER_MID2_CENTER, 4000.0f), f(AL_EQUALIZER_MID2_WIDTH, 0.25f), f(AL_EQUALIZER_HIGH_GAIN, 0.2f),
          f(AL_EQUALIZER_HIGH_CUTOFF, 10000.0f)}},
    };
}

using EffectReadBack = EFXDeviceTest;

// Per row: select the type, check the type and defaults OpenAL holds, then set the group and check
// again.
TEST_F(EffectReadBack, EveryGroupWithItsDefaultsAndWithValuesSetThroughItsSetter) {
    const std::vector<GroupCase> cases = groupCases();
    ASSERT_EQ(cases.size(), 13u);
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh effect per row, so no earlier row's values can leak into the defaults.
        velvox_test::EffectHandle effect = makeEffect();
        ASSERT_NE(effect, nullptr);
        // The OpenAL names are on cEffect, not on IEffect, so the handle is cast to it.
        auto* openAL = static_cast<cEffect*>(effect.get());
        effect->setType(c.type);
        // The update count is 1 after the first setType, whether or not OpenAL accepts the type,
        // since this check runs before the branch.
        EXPECT_EQ(effect->getLastUpdated(), 1u);

        if (!effects.isEffectSupported(c.type)) {
            // OpenAL refuses the type (OpenAL Soft has no vocal morpher): the
            // write fails and the effect stays as it was.
            EXPECT_FALSE(effect->isValid());
            // OpenAL still reports AL_EFFECT_NULL, so the rejected write changed nothing there.
            EXPECT_EQ(readBack->effectInt(openAL->getOpenALEffect(), AL_EFFECT_TYPE), AL_EFFECT_NULL);
            // Setting the group on an unsupported type leaves the effect invalid as well.
            c.setOtherValues(*effect);
            EXPECT_FALSE(effect->isValid());
            continue;
        }
        EXPECT_TRUE(effect->isValid());
        EXPECT_EQ(readBack->effectInt(openAL->getOpenALEffect(), AL_EFFECT_TYPE), c.openALType);
        // Selecting the type alone must write the group's stored values, which are still its
        // defaults here.
        expectEffectHolds(*readBack, openAL->getOpenALEffect(), c.defaults);

        c.setOtherValues(*effect);
        EXPECT_TRUE(effect->isValid());
        // The group setter counts as the second update.
        EXPECT_EQ(effect->getLastUpdated(), 2u);
        expectEffectHolds(*readBack, openAL->getOpenALEffect(), c.otherValues);
    }
}

TEST_F(EffectReadBack, SlotGainAndSendAutoReachTheSlot) {
    velvox_test::EffectHandle effect = makeEffect();
    ASSERT_NE(effect, nullptr);
    // Slot properties live on the effect slot, a separate OpenAL object from the effect.
    const ALuint slot = static_cast<cEffect*>(effect.get())->getOpenALEffectSlot();
    effect->setType(EffectType::Echo);
    // A fresh slot starts at gain 1.0 with automatic send off.
    EXPECT_FLOAT_EQ(readBack->slotFloat(slot, AL_EFFECTSLOT_GAIN), 1.0f);
    EXPECT_EQ(readBack->slotInt(slot, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO), AL_FALSE);
    // setMasterVolume writes the slot gain and setSendAuto the slot's AUXILIARY_SEND_AUTO. Both
    // values are read back from the slot and from the getters.
    effect->setMasterVolume(0.4f);
    effect->setSendAuto(true);
    EXPECT_TRUE(effect->isValid());
    EXPECT_FLOAT_EQ(readBack->slotFloat(slot, AL_EFFECTSLOT_GAIN), 0.4f);
    EXPECT_EQ(readBack->slotInt(slot, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO), AL_TRUE);
    EXPECT_FLOAT_EQ(effect->getMasterVolume(), 0.4f);
    EXPECT_TRUE(effect->isSendAuto());
}

// Writes one code into its field of the group, the rest at their defaults.
using CodeSetter = void (*)(IEffect&, int);

// code is what the setter receives; written is what OpenAL must then hold for parameter.
struct ConversionCase {
    const char* name;
    EffectType type;
    CodeSetter set;
    ALenum parameter;
    int code;
    int written;
};

TEST_F(EffectReadBack, CodesOutsideTheirRangeAreWrittenAsTheirFallback) {
    // Each setter default-constructs its group's parameters and changes only the one field, so
    // every other field keeps its default.
    const CodeSetter chorusWaveform = [](IEffect& e, int code) {
        ChorusParameters p;
        p.waveform = code;
        e.setChorusParameters(p);
    };
    const CodeSetter flangerWaveform = [](IEffect& e, int code) {
        FlangerParameters p;
        p.waveform = code;
        e.setFlangerParameters(p);
    };
    const CodeSetter ringWaveform = [](IEffect& e, int code) {
        RingModulatorParameters p;
        p.waveform = code;
        e.setRingModulatorParameters(p);
    };
    const CodeSetter leftDirection = [](IEffect& e, int code) {
        FrequencyShiftParameters p;
        p.leftDirection = code;
        e.setFrequencyShiftParameters(p);
    };
    const CodeSetter rightDirection = [](IEffect& e, int code) {
        FrequencyShiftParameters p;
        p.rightDirection = code;
        e.setFrequencyShiftParameters(p);
    };
    // Codes inside the range are written unchanged, and the others fall back to the group's
    // default. That is 1 for the chorus and flanger waveforms and 0 for the ring modulator
    // waveform and both directions, matching the defaults in groupCases.
    const ConversionCase cases[] = {
        {"flanger triangle", EffectType::Flanger, flangerWaveform, AL_FLANGER_WAVEFORM, 1, 1},
        {"flanger sinusoid", EffectType::Flanger, flangerWaveform, AL_FLANGER_WAVEFORM, 0, 0},
        {"flanger 5", EffectType::Flanger, flangerWaveform, AL_FLANGER_WAVEFORM, 5, 1},
        {"chorus -3", EffectType::Chorus, chorusWaveform, AL_CHORUS_WAVEFORM, -3, 1},
        {"chorus 2", EffectType::Chorus, chorusWaveform, AL_CHORUS_WAVEFORM, 2, 1},
        {"ring modulator sawtooth", EffectType::RingModulator, ringWaveform, AL_RING_MODULATOR_WAVEFORM, 1, 1},
        {"ring modulator square", EffectType::RingModulator, ringWaveform, AL_RING_MODULATOR_WAVEFORM, 2, 2},
        {"ring modulator 5", EffectType::RingModulator, ringWaveform, AL_RING_MODULATOR_WAVEFORM, 5, 0},
        {"ring modulator -1", EffectType::RingModulator, ringWaveform, AL_RING_MODULATOR_WAVEFORM, -1, 0},
        {"left direction off", EffectType::FrequencyShifter, leftDirection, AL_FREQUENCY_SHIFTER_LEFT_DIRECTION, 2, 2},
        {"left direction 3", EffectType::FrequencyShifter, leftDirection, AL_FREQUENCY_SHIFTER_LEFT_DIRECTION, 3, 0},
        {"right direction up", EffectType::FrequencyShifter, rightDirection, AL_FREQUENCY_SHIFTER_RIGHT_DIRECTION, 1,
         1},
        {"right direction -2", EffectType::FrequencyShifter, rightDirection, AL_FREQUENCY_SHIFTER_RIGHT_DIRECTION, -2,
         0},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        velvox_test::EffectHandle effect = makeEffect();
        ASSERT_NE(effect, nullptr);
        const ALuint name = static_cast<cEffect*>(effect.get())->getOpenALEffect();
        effect->setType(c.type);
        // Another valid code first, so that the expected one has to be written.
        const int other = c.written == 0 ? 1 : 0;
        c.set(*effect, other);
        // ASSERT makes sure the first code reached OpenAL before the code under test is judged.
        ASSERT_EQ(readBack->effectInt(name, c.parameter), other);
        c.set(*effect, c.code);
        // An out-of-range code is converted, not refused, so the effect stays valid.
        EXPECT_TRUE(effect->isValid());
        EXPECT_EQ(readBack->effectInt(name, c.parameter), c.written);
    }
}

// Each group's values are stored in the effect, so selecting a type again writes back what was
// last set for it.
TEST_F(EffectReadBack, SwitchingTheTypeAwayAndBackWritesTheEarlierValues) {
    velvox_test::EffectHandle effect = makeEffect();
    ASSERT_NE(effect, nullptr);
    const ALuint name = static_cast<cEffect*>(effect.get())->getOpenALEffect();
    effect->setType(EffectType::Chorus);
    // Chorus values are set while chorus is selected, then echo is selected and set, leaving
    // OpenAL with echo.
    effect->setChorusParameters({0, -90, 3.0f, 0.5f, 0.1f, 0.01f});
    effect->setType(EffectType::Echo);
    effect->setEchoParameters({0.05f, 0.2f, 0.1f, 0.2f, 0.3f});
    EXPECT_EQ(readBack->effectInt(name, AL_EFFECT_TYPE), AL_EFFECT_ECHO);

    // Switching back must rewrite the stored chorus values, not the chorus defaults.
    effect->setType(EffectType::Chorus);
    EXPECT_TRUE(effect->isValid());
    EXPECT_EQ(readBack->effectInt(name, AL_EFFECT_TYPE), AL_EFFECT_CHORUS);
    expectEffectHolds(*readBack, name,
                      {i(AL_CHORUS_WAVEFORM, 0), i(AL_CHORUS_PHASE, -90), f(AL_CHORUS_RATE, 3.0f),
                       f(AL_CHORUS_DEPTH, 0.5f), f(AL_CHORUS_FEEDBACK, 0.1f), f(AL_CHORUS_DELAY, 0.01f)});
    EXPECT_FLOAT_EQ(effect->getEchoParameters().delay, 0.05f) << "the echo group is kept while chorus is selected";

    // Switching back again restores the echo values, so both groups survive the switches.
    effect->setType(EffectType::Echo);
    expectEffectHolds(*readBack, name,
                      {f(AL_ECHO_DELAY, 0.05f), f(AL_ECHO_LRDELAY, 0.2f), f(AL_ECHO_DAMPING, 0.1f),
                       f(AL_ECHO_FEEDBACK, 0.2f), f(AL_ECHO_SPREAD, 0.3f)});
}

// A value OpenAL refuses leaves the effect invalid across other writes until the group itself is
// given accepted values.
TEST_F(EffectReadBack, RejectedValueMakesTheEffectInvalidUntilItIsChanged) {
    velvox_test::EffectHandle effect = makeEffect();
    ASSERT_NE(effect, nullptr);
    effect->setType(EffectType::Echo);
    EchoParameters tooLong;
    tooLong.delay = 5.0f;  // OpenAL allows at most 0.207 s
    effect->setEchoParameters(tooLong);
    EXPECT_FALSE(effect->isValid());
    EXPECT_FLOAT_EQ(effect->getEchoParameters().delay, 5.0f) << "the value is stored as given";
    effect->setMasterVolume(0.5f);
    EXPECT_FALSE(effect->isValid()) << "every write of the group fails again";
    // Default echo values are accepted and make the effect valid again.
    effect->setEchoParameters(EchoParameters());
    EXPECT_TRUE(effect->isValid());
    // setType, the rejected echo write, setMasterVolume and the accepted echo write make four
    // updates, so failed writes count too.
    EXPECT_EQ(effect->getLastUpdated(), 4u);
}

}  // namespace
}  // namespace velvox
