// Heard through OpenAL Soft's wave writer: a 5.1 Ogg Vorbis file plays at its
// length as itself, and a WAV sound seeked to an arbitrary time plays its
// tone from there, not byte-shifted noise or swapped channels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/soundfixture.h"
#include "support/oggfixture.h"
#include "support/signal.h"
#include "support/wavefile.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

std::string scratchPath(const std::string& name) { return "/tmp/velvox-" + std::to_string(getpid()) + "-" + name; }

class FormatsHeard : public velvox_test::ManagerFixture {
protected:
    std::string openALConfig() override { return velvox_test::waveWriterConfig(mixPath); }
    void TearDown() override {
        if (manager != nullptr) destroyAudioManager(manager);
        manager = nullptr;
        for (const std::string& path : {mixPath, soundPath}) std::remove(path.c_str());
    }

    velvox_test::RecordedMix finishMix() {
        destroyAudioManager(manager);
        manager = nullptr;
        return velvox_test::readWaveFile(mixPath);
    }

    // Plays the sound and waits, without calling update, until it ends.
    void playToTheEnd(IAudioSource* sound) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(sound->play(false));
        while (!sound->isStopped()) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "never ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::vector<double> heardPart(const velvox_test::RecordedMix& mix, std::pair<double, double> stretch) {
        return std::vector<double>(mix.mono.begin() + static_cast<long>(stretch.first * mix.sampleRate),
                                   mix.mono.begin() + static_cast<long>(stretch.second * mix.sampleRate));
    }

    std::string mixPath = scratchPath("formats-mix.wav");
    std::string soundPath = scratchPath("formats-sound");
};

TEST_F(FormatsHeard, AFivePointOneOggPlaysAtItsLengthAsItself) {
    // Every channel but the LFE carries the same 600 Hz tone; the LFE a
    // 90 Hz one, which the downmix leaves out.
    velvox_test::OggLink link;
    link.channels = 6;
    link.sampleRate = 44100;
    link.seconds = 0.3;
    link.frequencies = {600, 600, 600, 600, 600, 90};
    link.amplitude = 0.4;
    ASSERT_TRUE(velvox_test::writeFile(soundPath + ".ogg", velvox_test::encodeOgg(link)));
    IAudioSource* sound = manager->create("", (soundPath + ".ogg").c_str(), true);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getFormat(), Stereo16);
    EXPECT_NEAR(sound->getTotalTime(), 0.3, 1e-3);
    playToTheEnd(sound);

    const velvox_test::RecordedMix mix = finishMix();
    const auto stretches = velvox_test::audibleStretches(mix);
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_NEAR(stretches[0].second - stretches[0].first, 0.3, 0.03) << "plays at its length";
    const std::vector<double> heard = heardPart(mix, stretches[0]);
    EXPECT_NEAR(velvox_test::dominantFrequency(heard, mix.sampleRate), 600.0, 12.0);
    const double tone = velvox_test::goertzelPower(heard, 600.0, mix.sampleRate);
    const double lfe = velvox_test::goertzelPower(heard, 90.0, mix.sampleRate);
    EXPECT_LT(lfe, tone * 1e-3) << "the LFE channel is left out";
}

TEST_F(FormatsHeard, AWavSeekedToAnyTimePlaysItsToneFromThere) {
    // 16-bit stereo: a seek that lands on a byte inside a frame would play
    // full-scale noise, one that lands on the second channel swaps them.
    constexpr unsigned int kRate = 22050;
    velvox_test::WavLayout layout;
    layout.sampleRate = kRate;
    layout.channels = 2;
    layout.samples = velvox_test::tonePcm(700.0, kRate, 2, 16, kRate * 6 / 10);  // 0.6 s
    ASSERT_TRUE(velvox_test::writeFile(soundPath + ".wav", velvox_test::makeWav(layout)));
    // Times whose byte offsets fall on every byte of a 4-byte frame.
    const float seekTimes[] = {0.2f, 0.200012f, 0.200023f, 0.200035f};
    for (float seconds : seekTimes) {
        IAudioSource* sound = manager->create("", (soundPath + ".wav").c_str(), false);
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->seek(seconds, false));
        playToTheEnd(sound);
        manager->release(sound);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a silent gap between them
    }
    const velvox_test::RecordedMix mix = finishMix();
    const auto stretches = velvox_test::audibleStretches(mix);
    ASSERT_EQ(stretches.size(), 4u);
    for (const auto& stretch : stretches) {
        SCOPED_TRACE(stretch.first);
        // 0.6 s less the 0.2 s seeked over (times count from the file's start,
        // header included, which is 44 bytes: half a millisecond).
        EXPECT_NEAR(stretch.second - stretch.first, 0.4, 0.03);
        const std::vector<double> heard = heardPart(mix, stretch);
        EXPECT_NEAR(velvox_test::dominantFrequency(heard, mix.sampleRate), 700.0, 14.0);
        // The tone at amplitude 0.5 has an RMS of 0.35; noise would be louder.
        EXPECT_LT(velvox_test::rmsLevel(heard), 0.45);
    }
}

}  // namespace
}  // namespace velvox
