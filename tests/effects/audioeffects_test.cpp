// The effects object against OpenAL Soft: the capability probe under several
// device configurations, and that no check is fooled by an error an earlier,
// unrelated call left pending.
#include <AL/efx-presets.h>

#include <functional>
#include <vector>

#include "efxfixture.h"
#include "engine/listener.h"

namespace velvox {
namespace {

using velvox_test::EffectHandle;
using velvox_test::EFXDeviceTest;
using velvox_test::FilterHandle;

// What OpenAL Soft 1.19.1 offers: every effect type but the vocal morpher,
// every filter type.
void expectOpenALSoftTypes(cAudioEffects& effects, std::initializer_list<EffectType> excluded = {}) {
    // Each value of the effect enumeration is expected to be supported unless it is the vocal
    // morpher or one of the excluded types.
    for (int value = 0; value < kEffectTypeCount; ++value) {
        const EffectType type = static_cast<EffectType>(value);
        bool expected = type != EffectType::VocalMorpher;
        for (EffectType left : excluded) expected = expected && type != left;
        EXPECT_EQ(effects.isEffectSupported(type), expected) << "effect type " << value;
    }
    // Filters have no exception: every filter type must be reported supported.
    for (int value = 0; value < kFilterTypeCount; ++value) {
        EXPECT_TRUE(effects.isFilterSupported(static_cast<FilterType>(value))) << "filter type " << value;
    }
}

// extraConfigKeys adds text to the device configuration; here it asks for 64 slots.
class EFXProbe : public EFXDeviceTest {
protected:
    std::string extraConfigKeys() const override { return "slots = 64\n"; }
};

TEST_F(EFXProbe, FindsEverySlotAndTheTypesOpenALSoftOffers) {
    // The count is already set before any call in this test, so a probe has already run, and it
    // found all 64 slots.
    EXPECT_EQ(effects.getMaxEffectsSupported(), 64u);
    expectOpenALSoftTypes(effects);
}

TEST_F(EFXProbe, ValuesOutsideTheEnumerationsAreNotSupported) {
    // Casts of -1, 14 and 0x8000 to EffectType and of -1, 4 and 7 to FilterType must all be
    // reported unsupported rather than read as a listed type.
    for (int value : {-1, 14, 0x8000}) EXPECT_FALSE(effects.isEffectSupported(static_cast<EffectType>(value))) << value;
    for (int value : {-1, 4, 7}) EXPECT_FALSE(effects.isFilterSupported(static_cast<FilterType>(value))) << value;
}

TEST_F(EFXProbe, ProbingAgainGivesTheSameFindings) {
    // A second probe must find the same 64 slots and types, which needs the first probe to have
    // given back whatever it created.
    effects.checkEFXSupport();
    EXPECT_EQ(effects.getMaxEffectsSupported(), 64u);
    expectOpenALSoftTypes(effects);
}

class FourSlots : public EFXDeviceTest {
protected:
    std::string extraConfigKeys() const override { return "slots = 4\n"; }
};

TEST_F(FourSlots, ProbeCountsThemAndGivesEveryOneBack) {
    // EXPECT_NE, not ASSERT, so every slot is tried and each missing one is reported.
    EXPECT_EQ(effects.getMaxEffectsSupported(), 4u);
    std::vector<EffectHandle> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(makeEffect());
        EXPECT_NE(held.back(), nullptr) << "slot " << i << " still held by the probe";
    }
}

// OpenAL keeps one pending error until somebody reads it; the listener's
// setters never read it. Every judged step must still see only its own
// outcome.
TEST_F(FourSlots, AnErrorLeftPendingByTheListenerFoolsNoCheck) {
    // OpenAL rejects setMasterVolume(-1.0f) and records AL_INVALID_VALUE until alGetError is
    // called.
    cListener listener;
    listener.setMasterVolume(-1.0f);
    // Reading the error here also clears it, so rejectedListenerValue sets it again before each
    // judged step.
    ASSERT_EQ(alGetError(), AL_INVALID_VALUE) << "the scenario needs an error that OpenAL leaves pending";

    const auto rejectedListenerValue = [&] { listener.setMasterVolume(-1.0f); };
    rejectedListenerValue();
    // The probe runs with the error pending and must still count 4 slots and the same types.
    effects.checkEFXSupport();
    EXPECT_EQ(effects.getMaxEffectsSupported(), 4u);
    expectOpenALSoftTypes(effects);

    rejectedListenerValue();
    EffectHandle effect = makeEffect();
    ASSERT_NE(effect, nullptr);
    rejectedListenerValue();
    FilterHandle filter = makeFilter();
    ASSERT_NE(filter, nullptr);

    // Each write returns whether it took, either through isValid or through the preset setter's
    // own result.
    const std::vector<std::pair<const char*, std::function<bool()>>> writes = {
        {"effect type", [&] { effect->setType(EffectType::Reverb); return effect->isValid(); }},
        {"effect group", [&] { effect->setReverbParameters(ReverbParameters()); return effect->isValid(); }},
        {"effect preset", [&] { return effect->setEAXReverbPreset(EFX_REVERB_PRESET_GENERIC); }},
        {"filter type", [&] { filter->setType(FilterType::BandPass); return filter->isValid(); }},
        {"filter gain", [&] { filter->setVolume(0.5f); return filter->isValid(); }},
    };
    for (const auto& write : writes) {
        // The error is left pending before every write, so a write that took it for its own would
        // report failure.
        rejectedListenerValue();
        EXPECT_TRUE(write.second()) << write.first;
    }
}

class ManySlots : public EFXDeviceTest {
protected:
    std::string extraConfigKeys() const override { return "slots = 300\n"; }
};

TEST_F(ManySlots, ProbeStopsAt256AndGivesEveryOneBack) {
    // The device has 300 slots, yet the probe stops counting at 256.
    EXPECT_EQ(effects.getMaxEffectsSupported(), 256u);
    std::vector<EffectHandle> held;
    // All 300 must still be creatable, which shows the probe released each slot it counted.
    for (int i = 0; i < 300; ++i) {
        held.push_back(makeEffect());
        ASSERT_NE(held.back(), nullptr) << "slot " << i << " still held by the probe";
    }
    // With all 300 held, one more creation yields null.
    EXPECT_EQ(effects.createEffect(), nullptr);
}

class ExcludedEffects : public EFXDeviceTest {
protected:
    std::string extraConfigKeys() const override { return "excludefx = chorus,echo\n"; }
};

TEST_F(ExcludedEffects, AreReportedUnsupported) {
    // The configuration removes chorus and echo, so they join the vocal morpher as unsupported.
    expectOpenALSoftTypes(effects, {EffectType::Chorus, EffectType::Echo});
}

TEST(EFXProbeWithoutDevice, ReportsNothingBeforeLoadingAndMakesNothing) {
    // No device is loaded here. The probe finds no slots and not even the null types, and both
    // creations give null.
    cAudioEffects effects;
    effects.checkEFXSupport();
    EXPECT_EQ(effects.getMaxEffectsSupported(), 0u);
    EXPECT_FALSE(effects.isEffectSupported(EffectType::Null));
    EXPECT_FALSE(effects.isFilterSupported(FilterType::Null));
    EXPECT_EQ(effects.createEffect(), nullptr);
    EXPECT_EQ(effects.createFilter(), nullptr);
}

}  // namespace
}  // namespace velvox
