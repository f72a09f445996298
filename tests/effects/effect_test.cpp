// Effect and filter lifetimes against OpenAL Soft: what a new effect holds,
// that nothing is left behind in OpenAL, the references held on filters, the
// published reverb presets, and effects without EFX.
#include <AL/efx-presets.h>

#include <cstddef>
#include <vector>

#include "effects/effect.h"
#include "effects/filter.h"
#include "efxfixture.h"

namespace velvox {
namespace {

using velvox_test::EffectHandle;
using velvox_test::EFXDeviceTest;
using velvox_test::FilterHandle;

// The preset record must take OpenAL's published presets as they stand.
static_assert(sizeof(EAXReverbPreset) == sizeof(EFXEAXREVERBPROPERTIES), "same size as OpenAL's record");
// Checking the size and the offsets of the two three-float pan arrays and the closing integer ties
// the layout together at the points where the field types change, so the braced initialiser lists
// of OpenAL's preset macros fill EAXReverbPreset field by field in the same order.
static_assert(offsetof(EAXReverbPreset, reflectionsPan) == offsetof(EFXEAXREVERBPROPERTIES, flReflectionsPan) &&
                  offsetof(EAXReverbPreset, lateReverbPan) == offsetof(EFXEAXREVERBPROPERTIES, flLateReverbPan) &&
                  offsetof(EAXReverbPreset, decayHFLimit) == offsetof(EFXEAXREVERBPROPERTIES, iDecayHFLimit),
              "same layout as OpenAL's record");

using EffectLifetime = EFXDeviceTest;

TEST_F(EffectLifetime, NewEffectIsLoadedIntoItsSlotWithNothingElseWritten) {
    EffectHandle effect = makeEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getType(), EffectType::Null);
    EXPECT_FLOAT_EQ(effect->getMasterVolume(), 1.0f);
    EXPECT_FALSE(effect->isSendAuto());
    // Construction writes to OpenAL but does not count, so a fresh effect starts at 0. Each later
    // setter adds one, as the counting test below shows.
    EXPECT_EQ(effect->getLastUpdated(), 0u);
    EXPECT_EQ(effect->getFilter(), nullptr);
    EXPECT_TRUE(effect->isValid());
    // The handle holds the caller's only reference, and DropReference gives it back when the
    // handle is reset or goes out of scope.
    EXPECT_EQ(effect->getReferenceCount(), 1);

    // The OpenAL names are read only through the concrete class, so this cast relies on
    // createEffect handing out a cEffect.
    auto* openAL = static_cast<cEffect*>(effect.get());
    ASSERT_NE(openAL->getOpenALEffect(), 0u);
    ASSERT_NE(openAL->getOpenALEffectSlot(), 0u);
    // readBack asks OpenAL itself, so this checks that the objects exist on the device and not
    // just in the engine's own state.
    EXPECT_TRUE(readBack->isEffect(openAL->getOpenALEffect()));
    EXPECT_TRUE(readBack->isSlot(openAL->getOpenALEffectSlot()));
    // OpenAL Soft does not report which effect a slot holds; the loading
    // itself is seen in the recorded calls (effect_writes_test.cpp).
    EXPECT_EQ(readBack->effectInt(openAL->getOpenALEffect(), AL_EFFECT_TYPE), AL_EFFECT_NULL);
}

TEST_F(EffectLifetime, DestructionLeavesNoEffectSlotOrFilterBehind) {
    EffectHandle effect = makeEffect();
    FilterHandle filter = makeFilter();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(filter, nullptr);
    const ALuint effectName = static_cast<cEffect*>(effect.get())->getOpenALEffect();
    const ALuint slotName = static_cast<cEffect*>(effect.get())->getOpenALEffectSlot();
    const ALuint filterName = static_cast<cFilter*>(filter.get())->getOpenALFilter();
    effect->attachFilter(filter.get());
    // Attaching raised the filter's count to 2: the caller plus the effect. Dropping the caller's
    // reference leaves the effect as the only holder.
    filter.reset();  // the effect's reference is now the only one
    EXPECT_TRUE(readBack->isFilter(filterName));

    // Releasing the effect's last reference has to delete its effect and slot and also drop its
    // filter reference, which was the last one, so the OpenAL filter goes as well.
    effect.reset();
    EXPECT_FALSE(readBack->isEffect(effectName));
    EXPECT_FALSE(readBack->isSlot(slotName));
    EXPECT_FALSE(readBack->isFilter(filterName)) << "the effect let its filter go";
}

TEST_F(EffectLifetime, FilterLivesExactlyAsLongAsItsLastHolder) {
    FilterHandle filter = makeFilter();
    ASSERT_NE(filter, nullptr);
    IFilter* shared = filter.get();
    const ALuint filterName = static_cast<cFilter*>(shared)->getOpenALFilter();
    EffectHandle first = makeEffect();
    EffectHandle second = makeEffect();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    first->attachFilter(shared);
    second->attachFilter(shared);
    // Three references: the caller's handle plus one for each effect holding the filter.
    EXPECT_EQ(shared->getReferenceCount(), 3);
    // Attaching the filter that is already attached must not take a second reference, or the count
    // would go to 4 and the filter would never be freed.
    first->attachFilter(shared);
    EXPECT_EQ(shared->getReferenceCount(), 3) << "attaching the attached filter again keeps one reference";
    EXPECT_EQ(first->getFilter(), shared);

    // release() empties the handle without dropping, so the handle won't drop again at scope exit.
    // The explicit drop() then gives back the caller's reference, and shared stays usable only
    // because the effects still hold it.
    filter.release()->drop();  // the caller's reference
    EXPECT_EQ(shared->getReferenceCount(), 2);
    // Removing the filter gives back the first effect's reference, so the count falls from 2 to 1.
    first->removeFilter();
    EXPECT_EQ(first->getFilter(), nullptr);
    EXPECT_EQ(shared->getReferenceCount(), 1);
    EXPECT_TRUE(readBack->isFilter(filterName));

    FilterHandle replacement = makeFilter();
    ASSERT_NE(replacement, nullptr);
    // Replacing the filter drops the second effect's reference on shared, which was the last one,
    // so OpenAL deletes it. The replacement goes from 1 to 2.
    second->attachFilter(replacement.get());  // gives back the reference on the shared filter
    EXPECT_FALSE(readBack->isFilter(filterName));
    EXPECT_EQ(replacement->getReferenceCount(), 2);
    // Attaching null works as removal and gives back the reference: 2 falls to 1.
    second->attachFilter(nullptr);
    EXPECT_EQ(replacement->getReferenceCount(), 1);
    EXPECT_EQ(second->getFilter(), nullptr);
}

TEST_F(EffectLifetime, EveryWriteCountsAndRemovingTheFilterWritesNothing) {
    EffectHandle effect = makeEffect();
    FilterHandle filter = makeFilter();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(filter, nullptr);
    effect->setType(EffectType::Chorus);
    effect->setChorusParameters(ChorusParameters());
    effect->setMasterVolume(0.5f);
    effect->setSendAuto(true);
    effect->attachFilter(filter.get());
    // Five counted writes: setType, setChorusParameters, setMasterVolume, setSendAuto and
    // attachFilter.
    EXPECT_EQ(effect->getLastUpdated(), 5u);
    // Removing the filter is not counted, so the total stays at 5.
    effect->removeFilter();
    EXPECT_EQ(effect->getLastUpdated(), 5u);
    // A preset is written and counted whatever the selected type is, so this returns true with
    // chorus selected and the count reaches 6.
    EXPECT_TRUE(effect->setEAXReverbPreset(EFX_REVERB_PRESET_GENERIC)) << "a preset is written even for chorus";
    EXPECT_EQ(effect->getLastUpdated(), 6u);
}

struct PresetCase {
    const char* name;
    EAXReverbPreset preset;
};

TEST_F(EffectLifetime, PublishedReverbPresetsAreWrittenAsTheyStand) {
    const PresetCase cases[] = {
        {"generic", EFX_REVERB_PRESET_GENERIC},
        {"concert hall", EFX_REVERB_PRESET_CONCERTHALL},
        {"underwater", EFX_REVERB_PRESET_UNDERWATER},
        {"castle hall", EFX_REVERB_PRESET_CASTLE_HALL},
        {"psychotic", EFX_REVERB_PRESET_PSYCHOTIC},
    };
    // Each preset gets a fresh effect switched to EAX reverb. Every field is then read back from
    // OpenAL and compared with the value in the record.
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EAXReverbPreset& p = c.preset;
        EffectHandle effect = makeEffect();
        ASSERT_NE(effect, nullptr);
        effect->setType(EffectType::EAXReverb);
        ASSERT_TRUE(effect->setEAXReverbPreset(p));
        EXPECT_TRUE(effect->isValid());

        const ALuint name = static_cast<cEffect*>(effect.get())->getOpenALEffect();
        // Pairs each float EFX parameter with the record field it must come from.
        const struct {
            ALenum parameter;
            float value;
        } floats[] = {
            {AL_EAXREVERB_DENSITY, p.density},
            {AL_EAXREVERB_DIFFUSION, p.diffusion},
            {AL_EAXREVERB_GAIN, p.gain},
            {AL_EAXREVERB_GAINHF, p.gainHF},
            {AL_EAXREVERB_GAINLF, p.gainLF},
            {AL_EAXREVERB_DECAY_TIME, p.decayTime},
            {AL_EAXREVERB_DECAY_HFRATIO, p.decayHFRatio},
            {AL_EAXREVERB_DECAY_LFRATIO, p.decayLFRatio},
            {AL_EAXREVERB_REFLECTIONS_GAIN, p.reflectionsGain},
            {AL_EAXREVERB_REFLECTIONS_DELAY, p.reflectionsDelay},
            {AL_EAXREVERB_LATE_REVERB_GAIN, p.lateReverbGain},
            {AL_EAXREVERB_LATE_REVERB_DELAY, p.lateReverbDelay},
            {AL_EAXREVERB_ECHO_TIME, p.echoTime},
            {AL_EAXREVERB_ECHO_DEPTH, p.echoDepth},
            {AL_EAXREVERB_MODULATION_TIME, p.modulationTime},
            {AL_EAXREVERB_MODULATION_DEPTH, p.modulationDepth},
            {AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.airAbsorptionGainHF},
            {AL_EAXREVERB_HFREFERENCE, p.hfReference},
            {AL_EAXREVERB_LFREFERENCE, p.lfReference},
            {AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.roomRolloffFactor},
        };
        for (const auto& expected : floats) {
            // On failure the parameter code is printed in hex, so the line shows which parameter
            // differs.
            EXPECT_FLOAT_EQ(readBack->effectFloat(name, expected.parameter), expected.value)
                << "parameter 0x" << std::hex << expected.parameter;
        }
        // The two pan fields are three-float arrays, so they are read back as vectors and compared
        // axis by axis.
        const struct {
            ALenum parameter;
            const float* value;
        } pans[] = {{AL_EAXREVERB_REFLECTIONS_PAN, p.reflectionsPan}, {AL_EAXREVERB_LATE_REVERB_PAN, p.lateReverbPan}};
        for (const auto& pan : pans) {
            ALfloat xyz[3];
            readBack->effectVector(name, pan.parameter, xyz);
            for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(xyz[axis], pan.value[axis]);
        }
        // OpenAL gets the record's integer unchanged, but the engine stores it as a bool, checked
        // on the next line.
        EXPECT_EQ(readBack->effectInt(name, AL_EAXREVERB_DECAY_HFLIMIT), p.decayHFLimit);
        // The stored flag is true only when the record holds exactly 1; the next test covers the
        // other values.
        EXPECT_EQ(effect->getEAXReverbParameters().decayHFLimit, p.decayHFLimit == 1);
    }
}

TEST_F(EffectLifetime, PresetDecayLimitCountsOnlyWhenItIsOne) {
    EffectHandle effect = makeEffect();
    ASSERT_NE(effect, nullptr);
    EAXReverbPreset preset = EFX_REVERB_PRESET_GENERIC;
    const struct {
        int recordValue;
        bool stored;
    } cases[] = {{1, true}, {2, false}, {0, false}, {-1, false}};
    // The same record is reused, and only decayHFLimit changes between calls. 1 is stored as true,
    // while 2, 0 and -1 are all stored as false.
    for (const auto& c : cases) {
        preset.decayHFLimit = c.recordValue;
        effect->setEAXReverbPreset(preset);
        EXPECT_EQ(effect->getEAXReverbParameters().decayHFLimit, c.stored) << "record value " << c.recordValue;
    }
}

TEST(EffectWithoutEFX, CountsItsWriteAttemptsAndStaysInvalid) {
    // No table at all and a table that was never loaded: no OpenAL object,
    // and no write reaches OpenAL (a call through a null entry point would
    // crash).
    EFXFunctions unloaded;
    // Both a null table pointer and an unloaded table must give the same behaviour.
    for (EFXFunctions* table : {static_cast<EFXFunctions*>(nullptr), &unloaded}) {
        cEffect effect(table);
        EXPECT_FALSE(effect.isValid());
        EXPECT_EQ(effect.getOpenALEffect(), 0u);
        EXPECT_EQ(effect.getOpenALEffectSlot(), 0u);
        effect.setType(EffectType::Reverb);
        effect.setMasterVolume(0.5f);
        EXPECT_FALSE(effect.setEAXReverbPreset(EFX_REVERB_PRESET_GENERIC));
        // setType, setMasterVolume and the failed preset write all count, so the total is 3 even
        // though nothing reached OpenAL.
        EXPECT_EQ(effect.getLastUpdated(), 3u);
        EXPECT_FALSE(effect.isValid());
        // The engine-side values are kept even though no OpenAL object exists.
        EXPECT_EQ(effect.getType(), EffectType::Reverb);
        EXPECT_FLOAT_EQ(effect.getMasterVolume(), 0.5f);

        cFilter filter(table);
        EXPECT_FALSE(filter.isValid());
        EXPECT_EQ(filter.getOpenALFilter(), 0u);
        filter.setType(FilterType::LowPass);
        // A filter without EFX also counts its setter call, here one for setType.
        EXPECT_EQ(filter.getLastUpdated(), 1u);
        EXPECT_FALSE(filter.isValid());
    }
}

// Four auxiliary slots: an effect that gets none is not handed out, and every
// released effect gives its slot back.
class EffectSlots : public EFXDeviceTest {
protected:
    // The key is added to the null-driver configuration in EFXDeviceTest::SetUp, which gives each
    // context four auxiliary slots.
    std::string extraConfigKeys() const override { return "slots = 4\n"; }
};

TEST_F(EffectSlots, EffectWithoutASlotIsNotHandedOutAndReleasedEffectsGiveTheirSlotBack) {
    std::vector<EffectHandle> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(makeEffect());
        ASSERT_NE(held.back(), nullptr) << "effect " << i;
    }
    // A fifth effect would find no free slot, so createEffect returns null instead of handing out
    // an effect without one.
    EXPECT_EQ(effects.createEffect(), nullptr);
    held.clear();
    // Each round creates and releases an effect. If any round kept its slot, the four slots would
    // run out within four rounds and makeEffect would return null.
    for (int round = 0; round < 500; ++round) {
        EffectHandle effect = makeEffect();
        ASSERT_NE(effect, nullptr) << "round " << round << ": an earlier effect kept its slot";
        effect->setType(EffectType::Reverb);
    }
    // After 500 rounds all four slots must still be free for effects held at the same time.
    for (int i = 0; i < 4; ++i) {
        held.push_back(makeEffect());
        EXPECT_NE(held.back(), nullptr) << "effect " << i;
    }
}

}  // namespace
}  // namespace velvox
