// The EFX entry-point table on a real device, and the mapping of the engine's
// effect and filter types to OpenAL's.
#include <gtest/gtest.h>

#include <optional>

#include "effects/efxtypemapping.h"
#include "efxtestsupport.h"
#include "support/openalconfig.h"

namespace velvox {
namespace {

// Each entry point expands to +1, so the list adds up to its own length after the leading 0.
#define VELVOX_COUNT_ENTRY_POINT(type, name) +1
static_assert(0 VELVOX_EFX_ENTRY_POINTS(VELVOX_COUNT_ENTRY_POINT) == 33, "the table holds 33 entry points");
#undef VELVOX_COUNT_ENTRY_POINT

class EFXEntryPoints : public ::testing::Test {
protected:
    void SetUp() override {
        velvox_test::useOpenALConfig(velvox_test::nullDriverConfig());
        device.emplace();
        ASSERT_TRUE(device->isOpen());
    }
    bool load() {
        // The table is loaded while holding its own mutex.
        cScopedLock lock(table.mutex);
        return table.loadEFXFunctions(device->getDevice());
    }
    std::optional<velvox_test::OpenALTestDevice> device;
    EFXFunctions table;
};

TEST_F(EFXEntryPoints, FreshTableHoldsNothing) {
#define VELVOX_EXPECT_NULL(type, name) EXPECT_EQ(table.name, nullptr) << #name;
    VELVOX_EFX_ENTRY_POINTS(VELVOX_EXPECT_NULL)
#undef VELVOX_EXPECT_NULL
    EXPECT_FALSE(table.supported);
}

TEST_F(EFXEntryPoints, EveryOneIsFetchedByItsOwnName) {
    EXPECT_TRUE(load());
    EXPECT_TRUE(table.supported);
// Comparing with alGetProcAddress on the stringised field name shows that each field holds the
// function of its own name and not another entry point.
#define VELVOX_EXPECT_FETCHED(type, name)                                                      \
    EXPECT_NE(table.name, nullptr) << #name;                                                   \
    EXPECT_EQ(reinterpret_cast<void*>(table.name), alGetProcAddress(#name)) << #name;
    VELVOX_EFX_ENTRY_POINTS(VELVOX_EXPECT_FETCHED)
#undef VELVOX_EXPECT_FETCHED
}

// Every field is cleared and support reset by hand, so a second load has to fetch all of them and
// set supported again.
TEST_F(EFXEntryPoints, LoadingAgainFetchesEveryOneAgainAndRecomputesSupport) {
    ASSERT_TRUE(load());
#define VELVOX_FORGET(type, name) table.name = nullptr;
    VELVOX_EFX_ENTRY_POINTS(VELVOX_FORGET)
#undef VELVOX_FORGET
    table.supported = false;
    EXPECT_TRUE(load());
    EXPECT_TRUE(table.supported);
#define VELVOX_EXPECT_FETCHED(type, name) EXPECT_NE(table.name, nullptr) << #name;
    VELVOX_EFX_ENTRY_POINTS(VELVOX_EXPECT_FETCHED)
#undef VELVOX_EXPECT_FETCHED
}

TEST(EFXTypeMapping, EngineValuesStandForTheirOpenALTypes) {
    const struct {
        int engine;
        ALenum openAL;
    } effectTypes[] = {
        {0, AL_EFFECT_NULL},
        {1, AL_EFFECT_EAXREVERB},  // 0x8000: the engine numbers EAX reverb first
        {2, AL_EFFECT_REVERB},
        {3, AL_EFFECT_CHORUS},
        {4, AL_EFFECT_DISTORTION},
        {5, AL_EFFECT_ECHO},
        {6, AL_EFFECT_FLANGER},
        {7, AL_EFFECT_FREQUENCY_SHIFTER},
        {8, AL_EFFECT_VOCAL_MORPHER},
        {9, AL_EFFECT_PITCH_SHIFTER},
        {10, AL_EFFECT_RING_MODULATOR},
        {11, AL_EFFECT_AUTOWAH},
        {12, AL_EFFECT_COMPRESSOR},
        {13, AL_EFFECT_EQUALIZER},
        {14, AL_EFFECT_NULL},
        {-1, AL_EFFECT_NULL},
        {0x8000, AL_EFFECT_NULL},
    };
    for (const auto& c : effectTypes) {
        // Engine values 14, -1 and 0x8000 all map to AL_EFFECT_NULL. Even 0x8000, which is
        // OpenAL's own code for EAX reverb, does not map to it, because the engine numbers EAX
        // reverb as 1.
        EXPECT_EQ(toOpenALEffectType(static_cast<EffectType>(c.engine)), c.openAL) << "effect type " << c.engine;
    }
    EXPECT_EQ(AL_EFFECT_EAXREVERB, 0x8000);

    const struct {
        int engine;
        ALenum openAL;
    } filterTypes[] = {
        {0, AL_FILTER_NULL}, {1, AL_FILTER_LOWPASS}, {2, AL_FILTER_HIGHPASS}, {3, AL_FILTER_BANDPASS},
        {4, AL_FILTER_NULL}, {7, AL_FILTER_NULL},    {-1, AL_FILTER_NULL},
    };
    for (const auto& c : filterTypes) {
        // Filter values outside 0 to 3, such as 4, 7 and -1, map to AL_FILTER_NULL.
        EXPECT_EQ(toOpenALFilterType(static_cast<FilterType>(c.engine)), c.openAL) << "filter type " << c.engine;
    }
}

}  // namespace
}  // namespace velvox
