// Effects and filters written from two threads at once: each object's
// mutex keeps its counter exact, and the shared table's mutex serialises the
// EFX calls (run under ThreadSanitizer to see the locking hold).
#include <AL/efx-presets.h>

#include <thread>

#include "efxfixture.h"

namespace velvox {
namespace {

using velvox_test::EffectHandle;
using velvox_test::EFXDeviceTest;
using velvox_test::FilterHandle;

using EFXThreads = EFXDeviceTest;

TEST_F(EFXThreads, SettersOnTwoThreadsCountEveryWrite) {
    EffectHandle shared = makeEffect();
    ASSERT_NE(shared, nullptr);
    shared->setType(EffectType::EAXReverb);
    constexpr unsigned int kRounds = 200;

    const auto work = [&](float volume) {
        FilterHandle filter = makeFilter();
        if (filter == nullptr) return;
        filter->setType(FilterType::LowPass);
        for (unsigned int round = 0; round < kRounds; ++round) {
            shared->setMasterVolume(volume);
            shared->setEAXReverbPreset(EFX_REVERB_PRESET_HANGAR);
            shared->attachFilter(filter.get());
            filter->setVolume(volume);
        }
        shared->removeFilter();
    };
    std::thread first(work, 0.25f);
    std::thread second(work, 0.75f);
    first.join();
    second.join();

    EXPECT_EQ(shared->getLastUpdated(), 1 + 2 * 3 * kRounds);
    EXPECT_TRUE(shared->isValid());
    EXPECT_EQ(shared->getFilter(), nullptr);
}

}  // namespace
}  // namespace velvox
