// Devices OpenAL Soft cannot be configured into, made by the preloaded EFX
// interposer (tests/support/openal_interposer.c): one without ALC_EXT_EFX, and
// one that lacks a single entry point. The interposer also counts every EFX
// call, so the tests can show that none is made.
#include <dlfcn.h>

#include <cstdlib>

#include "efxfixture.h"
#include "engine/listener.h"

namespace velvox {
namespace {

using velvox_test::OpenALTestDevice;

// Shows that cAudioEffects reports nothing available and makes no EFX call when the device lacks
// ALC_EXT_EFX or a single entry point. It also shows that objects created while EFX was present
// make no further call after a later load fails. Each test names what to hide in VELVOX_TEST_HIDE,
// loads the EFX table under its mutex and compares the interposer's call count before and after.
// The count is fetched through dlsym, and SetUp stops the test unless the interposer's counter
// symbol is present. TearDown clears the variable so one test's hiding does not reach the next.
unsigned long efxCallCount() {
    using Counter = unsigned long (*)();
    // RTLD_DEFAULT searches the global symbol scope, where a preloaded library's symbols are
    // visible.
    const auto counter = reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "velvoxTestEFXCallCount"));
    // The ~0ul fallback is never a real count; SetUp has already asserted that the symbol exists,
    // so inside the fixture the counter is always found.
    return counter != nullptr ? counter() : ~0ul;
}

class WithoutEFX : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the interposer, the hidden extension and the call counts would both be
        // meaningless, so the test stops here.
        ASSERT_NE(dlsym(RTLD_DEFAULT, "velvoxTestEFXCallCount"), nullptr)
            << "the EFX interposer is not preloaded: run this test through ctest";
        velvox_test::useOpenALConfig(velvox_test::nullDriverConfig());
        device.emplace();
        ASSERT_TRUE(device->isOpen());
    }
    void TearDown() override { unsetenv("VELVOX_TEST_HIDE"); }

    // The third argument 1 overwrites any value left from an earlier call in the same test.
    void hide(const char* what) { setenv("VELVOX_TEST_HIDE", what, 1); }
    bool load() {
        // The lock on the table's mutex is held for the whole of loadEFXFunctions and released
        // when the scope ends.
        cScopedLock lock(effects.getEFXInterface()->mutex);
        return effects.getEFXInterface()->loadEFXFunctions(device->getDevice());
    }
    // Everything an engine user can do with the effects object, none of
    // which may reach EFX.
    void expectNothingAvailable() {
        EXPECT_EQ(effects.getMaxEffectsSupported(), 0u);
        // Every effect type and every filter type is covered by counting up to the type counts and
        // casting each index.
        for (int type = 0; type < kEffectTypeCount; ++type) {
            EXPECT_FALSE(effects.isEffectSupported(static_cast<EffectType>(type))) << "effect type " << type;
        }
        for (int type = 0; type < kFilterTypeCount; ++type) {
            EXPECT_FALSE(effects.isFilterSupported(static_cast<FilterType>(type))) << "filter type " << type;
        }
        EXPECT_EQ(effects.createEffect(), nullptr);
        EXPECT_EQ(effects.createFilter(), nullptr);
    }

    std::optional<OpenALTestDevice> device;
    cAudioEffects effects;
};

TEST_F(WithoutEFX, NoExtensionLeavesEveryEntryPointNullAndMakesNoEFXCall) {
    hide("ALC_EXT_EFX");
    const unsigned long callsBefore = efxCallCount();
    EXPECT_FALSE(load());
    EFXFunctions* table = effects.getEFXInterface();
    EXPECT_FALSE(table->supported);
// Expanded once per EFX entry point by VELVOX_EFX_ENTRY_POINTS, each check names the pointer that
// was not null.
#define VELVOX_EXPECT_NULL(type, name) EXPECT_EQ(table->name, nullptr) << #name;
    VELVOX_EFX_ENTRY_POINTS(VELVOX_EXPECT_NULL)
#undef VELVOX_EXPECT_NULL
    effects.checkEFXSupport();
    expectNothingAvailable();
    cListener listener;
    listener.setMetersPerUnit(2.0f);  // a listener call, but not an EFX entry point
    EXPECT_EQ(efxCallCount(), callsBefore);
}

// Hiding one entry point is enough to make the whole load fail, even though the extension itself
// is present.
TEST_F(WithoutEFX, OneMissingEntryPointLeavesEFXUnsupportedAndMakesNoEFXCall) {
    hide("alGetAuxiliaryEffectSlotfv");
    const unsigned long callsBefore = efxCallCount();
    EXPECT_FALSE(load());
    EFXFunctions* table = effects.getEFXInterface();
    EXPECT_FALSE(table->supported);
    EXPECT_EQ(table->alGetAuxiliaryEffectSlotfv, nullptr);
    // A failed load does not clear the pointers it did find; only the supported flag decides.
    EXPECT_NE(table->alGenEffects, nullptr) << "the entry points that were found stay stored";
    effects.checkEFXSupport();
    expectNothingAvailable();
    EXPECT_EQ(efxCallCount(), callsBefore);
}

// The count is taken after the failed load, so only calls made by checkEFXSupport and the
// availability queries are measured.
TEST_F(WithoutEFX, LoadingForADeviceWithoutEFXDropsEarlierFindings) {
    ASSERT_TRUE(load());
    effects.checkEFXSupport();
    ASSERT_GT(effects.getMaxEffectsSupported(), 0u);
    ASSERT_TRUE(effects.isEffectSupported(EffectType::Reverb));

    hide("ALC_EXT_EFX");
    EXPECT_FALSE(load());
    // Even though the earlier pointers survive, checkEFXSupport below must report nothing and call
    // none of them.
    EXPECT_NE(effects.getEFXInterface()->alGenEffects, nullptr) << "the earlier pointers are kept";
    const unsigned long callsBefore = efxCallCount();
    effects.checkEFXSupport();
    expectNothingAvailable();
    EXPECT_EQ(efxCallCount(), callsBefore);
}

// The effect and filter are created and linked while EFX works; after the failed load, changing
// their types and destroying them through reset must not reach EFX.
TEST_F(WithoutEFX, ObjectsOutlivingTheirEFXMakeNoFurtherCall) {
    ASSERT_TRUE(load());
    effects.checkEFXSupport();
    velvox_test::EffectHandle effect(effects.createEffect());
    velvox_test::FilterHandle filter(effects.createFilter());
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(filter, nullptr);
    effect->attachFilter(filter.get());

    hide("ALC_EXT_EFX");
    EXPECT_FALSE(load());
    const unsigned long callsBefore = efxCallCount();
    effect->setType(EffectType::Reverb);
    filter->setType(FilterType::LowPass);
    effect.reset();
    filter.reset();
    EXPECT_EQ(efxCallCount(), callsBefore);
}

}  // namespace
}  // namespace velvox
