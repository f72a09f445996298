// The exact OpenAL calls of effects and filters, seen through a recording
// EFX table: the write order of every parameter group, the codes of the
// vocal morpher (which OpenAL Soft does not offer), and the clean-up on every
// failing step.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "effects/effect.h"
#include "effects/filter.h"
#include "efxtestsupport.h"
#include "recordingefx.h"
#include "support/openalconfig.h"

namespace velvox {
namespace {

using velvox_test::effectf;
using velvox_test::effectfv;
using velvox_test::effecti;
using velvox_test::EFXCall;
using velvox_test::RecordingEFX;
using Calls = std::vector<EFXCall>;

// The recording table hands out these names first. Tests reset its counters to them before each
// construction, so the expected calls can hard-code the names.
constexpr ALuint kEffect = RecordingEFX::kFirstEffect;
constexpr ALuint kSlot = RecordingEFX::kFirstSlot;
constexpr ALuint kFilter = RecordingEFX::kFirstFilter;

// Integer slot writes are also recorded as a single float value, which is why
// alAuxiliaryEffectSloti calls are built with a float here.
EFXCall slotCall(const char* function, ALenum parameter, float value) { return {function, kSlot, parameter, {value}}; }
// Generate calls are recorded with parameter 0 and the single value 1.
EFXCall generated(const char* function, ALuint name) { return {function, name, 0, {1}}; }
// Delete calls have the same shape as generate calls; only the function name tells them apart.
EFXCall deleted(const char* function, ALuint name) { return {function, name, 0, {1}}; }
EFXCall filterCall(const char* function, ALenum parameter, float value) {
    return {function, kFilter, parameter, {value}};
}

// Type, slot gain and send-auto flag, which come before every group.
Calls effectHeader(ALenum openALType) {
    // Slot gain 1.0 and send-auto 0 are a fresh effect's master volume and send flag. Both are
    // written again with every type selection.
    return {effecti(kEffect, AL_EFFECT_TYPE, openALType), slotCall("alAuxiliaryEffectSlotf", AL_EFFECTSLOT_GAIN, 1.0f),
            slotCall("alAuxiliaryEffectSloti", AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, 0)};
}

// Every apply that changed the effect object ends by loading it into its
// slot again: OpenAL copies an effect into a slot only when it is loaded.
EFXCall reload() { return slotCall("alAuxiliaryEffectSloti", AL_EFFECTSLOT_EFFECT, kEffect); }

// The slot is generated before the effect, and the effect is then loaded into the slot. The
// failure test below depends on this order for its clean-up expectations.
Calls construction() {
    return {generated("alGenAuxiliaryEffectSlots", kSlot), generated("alGenEffects", kEffect),
            slotCall("alAuxiliaryEffectSloti", AL_EFFECTSLOT_EFFECT, kEffect)};
}

// The recording entry points need no OpenAL, but the engine reads errors
// with alGetError, which wants a current context.
class RecordedWrites : public ::testing::Test {
protected:
    void SetUp() override {
        velvox_test::useOpenALConfig(velvox_test::nullDriverConfig());
        // The device is opened only after the configuration is in place. The recorded entry points
        // need no device, but alGetError needs a current context.
        device.emplace();
        ASSERT_TRUE(device->isOpen());
    }
    std::optional<velvox_test::OpenALTestDevice> device;
    RecordingEFX efx;
};

struct GroupOrderCase {
    const char* name;
    EffectType type;
    ALenum openALType;
    // Whatever prepare writes is discarded before setType, so only the type selection's calls are
    // compared.
    std::function<void(IEffect&)> prepare;  // runs before the type is selected
    Calls group;
};

std::vector<GroupOrderCase> groupOrderCases() {
    // keep leaves the default parameters in place, so those cases expect the defaults to be
    // written.
    const auto keep = [](IEffect&) {};
    const ALuint e = kEffect;
    // For EAX reverb, the HF and LF references and the roll-off come before air absorption, and
    // the HF limit comes last. For the vocal morpher, phoneme codes 30 and -1 and waveform 3 are
    // written as 0, while 29, 12 and waveform 2 go through. Coarse tunings -40 and 99 are written
    // unchanged. Null and out-of-range types such as 14 and -1 write AL_EFFECT_NULL with no group.
    return {
        {"EAX reverb: references and roll-off before air absorption", EffectType::EAXReverb, AL_EFFECT_EAXREVERB, keep,
         {effectf(e, AL_EAXREVERB_DENSITY, 1.0f), effectf(e, AL_EAXREVERB_DIFFUSION, 1.0f),
          effectf(e, AL_EAXREVERB_GAIN, 0.32f), effectf(e, AL_EAXREVERB_GAINHF, 0.89f),
          effectf(e, AL_EAXREVERB_GAINLF, 0.0f), effectf(e, AL_EAXREVERB_DECAY_TIME, 1.49f),
          effectf(e, AL_EAXREVERB_DECAY_HFRATIO, 0.83f), effectf(e, AL_EAXREVERB_DECAY_LFRATIO, 1.0f),
          effectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, 0.05f), effectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, 0.007f),
          effectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, 0, 0, 0), effectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, 1.26f),
          effectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, 0.011f), effectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, 0, 0, 0),
          effectf(e, AL_EAXREVERB_ECHO_TIME, 0.25f), effectf(e, AL_EAXREVERB_ECHO_DEPTH, 0.0f),
          effectf(e, AL_EAXREVERB_MODULATION_TIME, 0.25f), effectf(e, AL_EAXREVERB_MODULATION_DEPTH, 0.0f),
          effectf(e, AL_EAXREVERB_HFREFERENCE, 5000.0f), effectf(e, AL_EAXREVERB_LFREFERENCE, 250.0f),
          effectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, 0.0f), effectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, 0.994f),
          effecti(e, AL_EAXREVERB_DECAY_HFLIMIT, 1)}},
        {"reverb: roll-off before air absorption", EffectType::Reverb, AL_EFFECT_REVERB, keep,
         {effectf(e, AL_REVERB_DENSITY, 1.0f), effectf(e, AL_REVERB_DIFFUSION, 1.0f), effectf(e, AL_REVERB_GAIN, 0.32f),
          effectf(e, AL_REVERB_GAINHF, 0.89f), effectf(e, AL_REVERB_DECAY_TIME, 1.49f),
          effectf(e, AL_REVERB_DECAY_HFRATIO, 0.83f), effectf(e, AL_REVERB_REFLECTIONS_GAIN, 0.05f),
          effectf(e, AL_REVERB_REFLECTIONS_DELAY, 0.007f), effectf(e, AL_REVERB_LATE_REVERB_GAIN, 1.26f),
          effectf(e, AL_REVERB_LATE_REVERB_DELAY, 0.011f), effectf(e, AL_REVERB_ROOM_ROLLOFF_FACTOR, 0.0f),
          effectf(e, AL_REVERB_AIR_ABSORPTION_GAINHF, 0.994f), effecti(e, AL_REVERB_DECAY_HFLIMIT, 1)}},
        {"chorus", EffectType::Chorus, AL_EFFECT_CHORUS, keep,
         {effecti(e, AL_CHORUS_WAVEFORM, 1), effecti(e, AL_CHORUS_PHASE, 90), effectf(e, AL_CHORUS_RATE, 1.1f),
          effectf(e, AL_CHORUS_DEPTH, 0.1f), effectf(e, AL_CHORUS_FEEDBACK, 0.25f), effectf(e, AL_CHORUS_DELAY, 0.016f)}},
        {"distortion", EffectType::Distortion, AL_EFFECT_DISTORTION, keep,
         {effectf(e, AL_DISTORTION_EDGE, 0.2f), effectf(e, AL_DISTORTION_GAIN, 0.05f),
          effectf(e, AL_DISTORTION_LOWPASS_CUTOFF, 8000.0f), effectf(e, AL_DISTORTION_EQCENTER, 3600.0f),
          effectf(e, AL_DISTORTION_EQBANDWIDTH, 3600.0f)}},
        {"echo", EffectType::Echo, AL_EFFECT_ECHO, keep,
         {effectf(e, AL_ECHO_DELAY, 0.1f), effectf(e, AL_ECHO_LRDELAY, 0.1f), effectf(e, AL_ECHO_DAMPING, 0.5f),
          effectf(e, AL_ECHO_FEEDBACK, 0.5f), effectf(e, AL_ECHO_SPREAD, -1.0f)}},
        {"flanger", EffectType::Flanger, AL_EFFECT_FLANGER, keep,
         {effecti(e, AL_FLANGER_WAVEFORM, 1), effecti(e, AL_FLANGER_PHASE, 0), effectf(e, AL_FLANGER_RATE, 0.27f),
          effectf(e, AL_FLANGER_DEPTH, 1.0f), effectf(e, AL_FLANGER_FEEDBACK, -0.5f),
          effectf(e, AL_FLANGER_DELAY, 0.002f)}},
        {"frequency shifter", EffectType::FrequencyShifter, AL_EFFECT_FREQUENCY_SHIFTER, keep,
         {effectf(e, AL_FREQUENCY_SHIFTER_FREQUENCY, 0.0f), effecti(e, AL_FREQUENCY_SHIFTER_LEFT_DIRECTION, 0),
          effecti(e, AL_FREQUENCY_SHIFTER_RIGHT_DIRECTION, 0)}},
        {"vocal morpher: phoneme B before the tunings", EffectType::VocalMorpher, AL_EFFECT_VOCAL_MORPHER, keep,
         {effecti(e, AL_VOCAL_MORPHER_PHONEMEA, 0), effecti(e, AL_VOCAL_MORPHER_PHONEMEB, 10),
          effecti(e, AL_VOCAL_MORPHER_PHONEMEA_COARSE_TUNING, 0), effecti(e, AL_VOCAL_MORPHER_PHONEMEB_COARSE_TUNING, 0),
          effecti(e, AL_VOCAL_MORPHER_WAVEFORM, 0), effectf(e, AL_VOCAL_MORPHER_RATE, 1.41f)}},
        {"vocal morpher: codes out of range, tunings unconverted", EffectType::VocalMorpher, AL_EFFECT_VOCAL_MORPHER,
         [](IEffect& effect) { effect.setVocalMorpherParameters({30, -1, -40, 99, 3, 2.0f}); },
         {effecti(e, AL_VOCAL_MORPHER_PHONEMEA, 0), effecti(e, AL_VOCAL_MORPHER_PHONEMEB, 0),
          effecti(e, AL_VOCAL_MORPHER_PHONEMEA_COARSE_TUNING, -40),
          effecti(e, AL_VOCAL_MORPHER_PHONEMEB_COARSE_TUNING, 99), effecti(e, AL_VOCAL_MORPHER_WAVEFORM, 0),
          effectf(e, AL_VOCAL_MORPHER_RATE, 2.0f)}},
        {"vocal morpher: codes in range", EffectType::VocalMorpher, AL_EFFECT_VOCAL_MORPHER,
         [](IEffect& effect) { effect.setVocalMorpherParameters({29, 12, 0, 0, 2, 1.41f}); },
         {effecti(e, AL_VOCAL_MORPHER_PHONEMEA, 29), effecti(e, AL_VOCAL_MORPHER_PHONEMEB, 12),
          effecti(e, AL_VOCAL_MORPHER_PHONEMEA_COARSE_TUNING, 0), effecti(e, AL_VOCAL_MORPHER_PHONEMEB_COARSE_TUNING, 0),
          effecti(e, AL_VOCAL_MORPHER_WAVEFORM, 2), effectf(e, AL_VOCAL_MORPHER_RATE, 1.41f)}},
        {"pitch shifter", EffectType::PitchShifter, AL_EFFECT_PITCH_SHIFTER, keep,
         {effecti(e, AL_PITCH_SHIFTER_COARSE_TUNE, 12), effecti(e, AL_PITCH_SHIFTER_FINE_TUNE, 0)}},
        {"ring modulator", EffectType::RingModulator, AL_EFFECT_RING_MODULATOR, keep,
         {effectf(e, AL_RING_MODULATOR_FREQUENCY, 440.0f), effectf(e, AL_RING_MODULATOR_HIGHPASS_CUTOFF, 800.0f),
          effecti(e, AL_RING_MODULATOR_WAVEFORM, 0)}},
        {"autowah", EffectType::Autowah, AL_EFFECT_AUTOWAH, keep,
         {effectf(e, AL_AUTOWAH_ATTACK_TIME, 0.06f), effectf(e, AL_AUTOWAH_RELEASE_TIME, 0.06f),
          effectf(e, AL_AUTOWAH_RESONANCE, 1000.0f), effectf(e, AL_AUTOWAH_PEAK_GAIN, 11.22f)}},
        {"compressor", EffectType::Compressor, AL_EFFECT_COMPRESSOR, keep, {effecti(e, AL_COMPRESSOR_ONOFF, 1)}},
        {"equalizer", EffectType::Equalizer, AL_EFFECT_EQUALIZER, keep,
         {effectf(e, AL_EQUALIZER_LOW_GAIN, 1.0f), effectf(e, AL_EQUALIZER_LOW_CUTOFF, 200.0f),
          effectf(e, AL_EQUALIZER_MID1_GAIN, 1.0f), effectf(e, AL_EQUALIZER_MID1_CENTER, 500.0f),
          effectf(e, AL_EQUALIZER_MID1_WIDTH, 1.0f), effectf(e, AL_EQUALIZER_MID2_GAIN, 1.0f),
          effectf(e, AL_EQUALIZER_MID2_CENTER, 3000.0f), effectf(e, AL_EQUALIZER_MID2_WIDTH, 1.0f),
          effectf(e, AL_EQUALIZER_HIGH_GAIN, 1.0f), effectf(e, AL_EQUALIZER_HIGH_CUTOFF, 6000.0f)}},
        {"null", EffectType::Null, AL_EFFECT_NULL, keep, {}},
        {"outside the enumeration", static_cast<EffectType>(14), AL_EFFECT_NULL, keep, {}},
        {"negative", static_cast<EffectType>(-1), AL_EFFECT_NULL, keep, {}},
    };
}

TEST_F(RecordedWrites, EveryEffectGroupIsWrittenInItsOrder) {
    for (const GroupOrderCase& c : groupOrderCases()) {
        SCOPED_TRACE(c.name);
        // The recorder's name counters are reset so that each new effect again gets kEffect and
        // kSlot, which the expected calls assume.
        efx.effects = kEffect;
        efx.slots = kSlot;
        {
            cEffect effect(efx.table());
            ASSERT_EQ(efx.takeCalls(), construction());
            c.prepare(effect);
            // Drops prepare's writes so that only the setType calls are checked.
            efx.takeCalls();
            effect.setType(c.type);
            Calls expected = effectHeader(c.openALType);
            expected.insert(expected.end(), c.group.begin(), c.group.end());
            // Every selection, including the null type with an empty group, ends by loading the
            // effect into its slot again.
            expected.push_back(reload());
            EXPECT_EQ(efx.takeCalls(), expected);
            EXPECT_TRUE(effect.isValid());
        }
        // Drops the destruction calls so the next case starts with an empty record.
        efx.takeCalls();
    }
}

TEST_F(RecordedWrites, EffectDestructionUnloadsTheSlotThenDeletesEffectAndSlot) {
    {
        cEffect effect(efx.table());
        efx.takeCalls();
    }
    // The slot is emptied by loading AL_EFFECT_NULL before the effect is deleted, and the slot
    // itself is deleted last.
    EXPECT_EQ(efx.takeCalls(), (Calls{slotCall("alAuxiliaryEffectSloti", AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL),
                                      deleted("alDeleteEffects", kEffect),
                                      deleted("alDeleteAuxiliaryEffectSlots", kSlot)}));
}

struct ConstructionFailure {
    const char* failing;
    Calls calls;  // including the clean-up
};

TEST_F(RecordedWrites, EffectConstructionCleansUpAfterEveryFailingStep) {
    const EFXCall loadSlot = slotCall("alAuxiliaryEffectSloti", AL_EFFECTSLOT_EFFECT, kEffect);
    // Each case makes one construction step fail. Clean-up deletes only what was already
    // generated, the effect before the slot.
    const ConstructionFailure cases[] = {
        {"alGenAuxiliaryEffectSlots", {generated("alGenAuxiliaryEffectSlots", kSlot)}},
        {"alGenEffects",
         {generated("alGenAuxiliaryEffectSlots", kSlot), generated("alGenEffects", kEffect),
          deleted("alDeleteAuxiliaryEffectSlots", kSlot)}},
        {"alAuxiliaryEffectSloti",
         {generated("alGenAuxiliaryEffectSlots", kSlot), generated("alGenEffects", kEffect), loadSlot,
          deleted("alDeleteEffects", kEffect), deleted("alDeleteAuxiliaryEffectSlots", kSlot)}},
    };
    for (const ConstructionFailure& c : cases) {
        SCOPED_TRACE(c.failing);
        efx.effects = kEffect;
        efx.slots = kSlot;
        // The named call is the one made to fail on its next use.
        efx.failNext(c.failing);
        {
            cEffect effect(efx.table());
            EXPECT_FALSE(effect.isValid());
            EXPECT_EQ(effect.getOpenALEffect(), 0u);
            EXPECT_EQ(effect.getOpenALEffectSlot(), 0u);
            // The write still counts on an invalid effect but sends nothing to OpenAL.
            effect.setType(EffectType::Reverb);
            EXPECT_EQ(effect.getLastUpdated(), 1u);
        }
        // After clean-up the effect has no OpenAL names, so neither setType nor destruction
        // records any more calls.
        EXPECT_EQ(efx.takeCalls(), c.calls) << "nothing more after the clean-up, not even on destruction";
    }
}

struct ApplyFailure {
    const char* failing;
    Calls lastCalls;  // the end of what was called
};

TEST_F(RecordedWrites, EffectWriteStopsAtTheFirstRejectedStepAndStillReloadsAChangedEffect) {
    const EFXCall type = effecti(kEffect, AL_EFFECT_TYPE, AL_EFFECT_ECHO);
    const EFXCall gain = slotCall("alAuxiliaryEffectSlotf", AL_EFFECTSLOT_GAIN, 1.0f);
    const EFXCall spread = effectf(kEffect, AL_ECHO_SPREAD, -1.0f);
    // If the type write fails, the write stops with no reload, because the effect object is
    // unchanged. If the slot gain fails, the type did change, so the send flag is skipped but the
    // effect is still reloaded. In the group case, all five echo writes are made before the single
    // error check, and then the reload follows.
    const ApplyFailure cases[] = {
        {"alEffecti", {type}},                // the type: the effect object is unchanged
        {"alAuxiliaryEffectSlotf", {type, gain, reload()}},  // the slot gain
        {"alEffectf", {spread, reload()}},    // the group: one check after all its writes
    };
    for (const ApplyFailure& c : cases) {
        SCOPED_TRACE(c.failing);
        efx.effects = kEffect;
        efx.slots = kSlot;
        cEffect effect(efx.table());
        efx.takeCalls();
        efx.failNext(c.failing);
        effect.setType(EffectType::Echo);
        EXPECT_FALSE(effect.isValid());
        const Calls calls = efx.takeCalls();
        ASSERT_GE(calls.size(), c.lastCalls.size());
        // Only the tail of the record is compared, because the group case makes more calls than it
        // lists.
        EXPECT_EQ(Calls(calls.end() - static_cast<long>(c.lastCalls.size()), calls.end()), c.lastCalls);
        // In the group case the whole record is the 3 header calls, the 5 echo writes and the
        // reload, 9 in all. In the other cases the listed calls are the whole record.
        EXPECT_EQ(calls.size(), c.failing == std::string("alEffectf") ? 3u + 5u + 1u : c.lastCalls.size());
        // The failure lasts for one call only, so the same selection now goes through in full and
        // the effect becomes valid again.
        effect.setType(EffectType::Echo);
        EXPECT_TRUE(effect.isValid()) << "valid again once a write goes through";
        const Calls again = efx.takeCalls();
        EXPECT_EQ(again.size(), 3u + 5u + 1u);
        EXPECT_EQ(again.back(), reload());
    }
}

struct FilterWriteCase {
    const char* name;
    FilterType type;
    ALenum openALType;
    Calls gains;
};

TEST_F(RecordedWrites, EveryFilterTypeWritesOnlyItsGains) {
    // Volume 0.5, low-frequency volume 0.25, high-frequency volume 0.75.
    const FilterWriteCase cases[] = {
        {"low-pass", FilterType::LowPass, AL_FILTER_LOWPASS,
         {filterCall("alFilterf", AL_LOWPASS_GAIN, 0.5f), filterCall("alFilterf", AL_LOWPASS_GAINHF, 0.75f)}},
        {"high-pass", FilterType::HighPass, AL_FILTER_HIGHPASS,
         {filterCall("alFilterf", AL_HIGHPASS_GAIN, 0.5f), filterCall("alFilterf", AL_HIGHPASS_GAINLF, 0.25f)}},
        {"band-pass", FilterType::BandPass, AL_FILTER_BANDPASS,
         {filterCall("alFilterf", AL_BANDPASS_GAIN, 0.5f), filterCall("alFilterf", AL_BANDPASS_GAINLF, 0.25f),
          filterCall("alFilterf", AL_BANDPASS_GAINHF, 0.75f)}},
        {"null", FilterType::Null, AL_FILTER_NULL, {}},
        {"7", static_cast<FilterType>(7), AL_FILTER_NULL, {}},
    };
    for (const FilterWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the filter counter so each construction gets kFilter again.
        efx.filters = kFilter;
        {
            cFilter filter(efx.table());
            // Construction only generates the filter and writes no parameter.
            EXPECT_EQ(efx.takeCalls(), Calls{generated("alGenFilters", kFilter)});
            filter.setVolume(0.5f);
            filter.setLowFrequencyVolume(0.25f);
            filter.setHighFrequencyVolume(0.75f);
            // The volume writes are discarded, so only what setType writes is compared.
            efx.takeCalls();
            // The type is written first, then only the gains that type uses. Low-pass writes the
            // gain and the high-frequency gain, high-pass the gain and the low-frequency gain, and
            // band-pass all three. Null and 7 write only AL_FILTER_NULL.
            filter.setType(c.type);
            Calls expected{filterCall("alFilteri", AL_FILTER_TYPE, c.openALType)};
            expected.insert(expected.end(), c.gains.begin(), c.gains.end());
            EXPECT_EQ(efx.takeCalls(), expected);
            EXPECT_TRUE(filter.isValid());
        }
        // Destroying the filter deletes its one OpenAL name.
        EXPECT_EQ(efx.takeCalls(), Calls{deleted("alDeleteFilters", kFilter)});
    }
}

TEST_F(RecordedWrites, FilterThatOpenALRefusesIsInvalidAndWritesNothing) {
    efx.failNext("alGenFilters");
    {
        cFilter filter(efx.table());
        EXPECT_FALSE(filter.isValid());
        EXPECT_EQ(filter.getOpenALFilter(), 0u);
        // The write counts, but with no OpenAL filter nothing is sent.
        filter.setType(FilterType::LowPass);
        EXPECT_EQ(filter.getLastUpdated(), 1u);
    }
    // Only the failed generate call is recorded: no writes, and no delete on destruction.
    EXPECT_EQ(efx.takeCalls(), Calls{generated("alGenFilters", kFilter)});
}

}  // namespace
}  // namespace velvox
