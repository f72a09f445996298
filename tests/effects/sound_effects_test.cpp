// Effects and filters on sounds that the manager's update thread streams:
// no auxiliary slot is lost however often they are replaced, and swapping
// them from another thread while the update pass binds them is safe (run
// under AddressSanitizer and ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/soundfixture.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

constexpr unsigned int kSlots = 64;

class SoundEffects : public velvox_test::ManagerFixture {
protected:
    std::string openALConfig() override {
        return velvox_test::nullDriverConfig("slots = " + std::to_string(kSlots) + "\n");
    }

    // A looping tone that the update thread keeps streaming.
    cAudioSource* playingSound() {
        const velvox_test::Bytes pcm = velvox_test::tonePcm(440.0, 22050, 1, 16, 22050 / 10);
        cAudioSource* sound = managedRawSound(pcm);
        if (sound == nullptr) return nullptr;
        sound->setLooping(true);
        sound->play(false);
        return sound;
    }

    // How many effects can be made now (each has a slot of its own); all of
    // them are let go again.
    unsigned int effectsThatCanBeMade() {
        std::vector<IEffect*> made;
        while (made.size() <= kSlots) {
            IEffect* effect = manager->getEffects()->createEffect();
            if (effect == nullptr) break;
            made.push_back(effect);
        }
        for (IEffect* effect : made) effect->drop();
        return static_cast<unsigned int>(made.size());
    }

    IEffect* echo() {
        IEffect* effect = manager->getEffects()->createEffect();
        if (effect != nullptr) effect->setType(EffectType::Echo);
        return effect;
    }
    IFilter* lowPass(float highVolume) {
        IFilter* filter = manager->getEffects()->createFilter();
        if (filter == nullptr) return nullptr;
        filter->setType(FilterType::LowPass);
        filter->setHighFrequencyVolume(highVolume);
        return filter;
    }
};

TEST_F(SoundEffects, ReplacingAndRemovingEffectsOnAPlayingSoundLosesNoSlot) {
    cAudioSource* sound = playingSound();
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(effectsThatCanBeMade(), kSlots) << "every slot is free at the start";

    // Each cycle ends an effect through the sound twice (replaced, then
    // removed) while the sound holds its last reference and its source still
    // feeds the slot; a filter goes the same ways.
    constexpr int kCycles = 500;
    const unsigned int sends = sound->getMaxEffectSlots();
    ASSERT_GT(sends, 0u);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const unsigned int send = static_cast<unsigned int>(cycle) % sends;
        IEffect* first = echo();
        ASSERT_NE(first, nullptr) << "no effect could be made in cycle " << cycle;
        ASSERT_TRUE(sound->attachEffect(send, first));
        first->drop();
        IEffect* second = echo();
        ASSERT_NE(second, nullptr) << "no effect could be made in cycle " << cycle;
        ASSERT_TRUE(sound->attachEffect(send, second));
        second->drop();
        sound->removeEffect(send);

        IFilter* filter = lowPass(0.5f);
        ASSERT_NE(filter, nullptr);
        sound->attachFilter(filter);
        filter->drop();
        IFilter* replacement = lowPass(0.25f);
        ASSERT_NE(replacement, nullptr);
        sound->attachFilter(replacement);
        replacement->drop();
        sound->removeFilter();
    }
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(effectsThatCanBeMade(), kSlots) << "every slot came back";
}

TEST_F(SoundEffects, SwappingFiltersWhileTheUpdateThreadStreamsIsSafe) {
    // Many sounds send to the one effect, so that every update pass reads
    // its send filter many times over.
    constexpr int kSounds = 16;
    std::vector<cAudioSource*> sounds;
    IEffect* effect = echo();
    ASSERT_NE(effect, nullptr);
    for (int i = 0; i < kSounds; ++i) {
        sounds.push_back(playingSound());
        ASSERT_NE(sounds.back(), nullptr);
        ASSERT_TRUE(sounds.back()->attachEffect(0, effect));
    }
    cAudioSource* sound = sounds.front();
    velvox_test::RecordingSourceHandler handler;
    sound->registerEventHandler(&handler);

    // Every swap lets the replaced filter die at once (its holder had the
    // last reference), so an update pass that read a filter it did not hold
    // would touch freed memory.
    const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    const int updatesBefore = handler.count("onUpdate");
    int swaps = 0;
    while (std::chrono::steady_clock::now() < stop || swaps < 2000) {
        IFilter* sendFilter = lowPass(0.1f * static_cast<float>(swaps % 10));
        ASSERT_NE(sendFilter, nullptr);
        effect->attachFilter(sendFilter);
        sendFilter->drop();
        sendFilter->setVolume(0.5f);  // still alive: the effect holds it
        if (swaps % 3 == 0) effect->removeFilter();

        IFilter* directFilter = lowPass(0.5f);
        ASSERT_NE(directFilter, nullptr);
        sound->attachFilter(directFilter);
        directFilter->drop();
        if (swaps % 5 == 0) sound->removeFilter();
        if (swaps % 7 == 0) effect->setEchoParameters({0.05f, 0.05f, 0.5f, 0.3f, -1.0f});
        ++swaps;
    }
    const int passes = handler.count("onUpdate") - updatesBefore;
    EXPECT_GT(passes, 100) << "the update thread ran alongside the swaps";
    EXPECT_TRUE(sound->isPlaying());
    sound->unregisterEventHandler(&handler);
    for (cAudioSource* each : sounds) each->removeEffect(0);
    effect->drop();
    RecordProperty("swaps", swaps);
    RecordProperty("update passes", passes);
}

}  // namespace
}  // namespace velvox
