// Heard, not assumed: sounds played through the manager with no further call
// end up in OpenAL Soft's mix, written to a WAV file by its wave writer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/soundfixture.h"
#include "support/oggfixture.h"
#include "support/signal.h"
#include "support/wavefile.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

using velvox_test::Bytes;

std::string scratchPath(const std::string& name) { return "/tmp/velvox-" + std::to_string(getpid()) + "-" + name; }

class Playback : public velvox_test::ManagerFixture {
protected:
    std::string openALConfig() override { return velvox_test::waveWriterConfig(mixPath); }
    void TearDown() override {
        for (const std::string& path : {mixPath, oggPath, wavPath}) std::remove(path.c_str());
    }

    // Closes the device, which completes the mix file, and reads it back.
    velvox_test::RecordedMix finishMix() {
        destroyAudioManager(manager);
        manager = nullptr;
        return velvox_test::readWaveFile(mixPath);
    }

    // Plays the sound and waits, without calling update, until it ends.
    double playToTheEnd(IAudioSource* sound) {
        const auto start = std::chrono::steady_clock::now();
        sound->play(false);
        while (!sound->isStopped()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return -1.0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::string mixPath = scratchPath("mix.wav");
    std::string oggPath = scratchPath("sound.ogg");
    std::string wavPath = scratchPath("sound.wav");
};

TEST_F(Playback, OggAndWavFilesPlayToTheirEndByThemselves) {
    velvox_test::OggLink link;
    link.channels = 2;
    link.seconds = 0.3;
    link.frequencies = {660.0};
    ASSERT_TRUE(velvox_test::writeFile(oggPath, velvox_test::encodeOgg(link)));
    velvox_test::WavLayout wav;
    wav.sampleRate = 22050;
    wav.samples = velvox_test::tonePcm(440.0, 22050, 1, 16, 22050 / 4);  // 0.25 s
    ASSERT_TRUE(velvox_test::writeFile(wavPath, velvox_test::makeWav(wav)));

    IAudioSource* ogg = manager->create("ogg", oggPath.c_str(), true);
    IAudioSource* pcm = manager->create("wav", wavPath.c_str(), false);
    ASSERT_NE(ogg, nullptr);
    ASSERT_NE(pcm, nullptr);
    const double oggSeconds = playToTheEnd(ogg);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a silent gap between them
    const double wavSeconds = playToTheEnd(pcm);
    EXPECT_NEAR(oggSeconds, 0.3, 0.15);
    EXPECT_NEAR(wavSeconds, 0.25, 0.15);

    const velvox_test::RecordedMix mix = finishMix();
    ASSERT_EQ(mix.sampleRate, 44100u);
    const auto stretches = velvox_test::audibleStretches(mix);
    ASSERT_EQ(stretches.size(), 2u) << "expected the two sounds, one after the other";
    const struct {
        double seconds, frequency;
    } expected[] = {{0.3, 660.0}, {0.25, 440.0}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto [start, end] = stretches[i];
        EXPECT_NEAR(end - start, expected[i].seconds, 0.03);
        const std::vector<double> heard(mix.mono.begin() + static_cast<long>(start * mix.sampleRate),
                                        mix.mono.begin() + static_cast<long>(end * mix.sampleRate));
        EXPECT_NEAR(velvox_test::dominantFrequency(heard, mix.sampleRate), expected[i].frequency,
                    expected[i].frequency * 0.02);
    }
}

TEST_F(Playback, ALoopingSoundPlaysOnWithoutAGap) {
    const Bytes pcm = velvox_test::tonePcm(500.0, 22050, 1, 16, 22050 / 10);  // 0.1 s
    IAudioSource* sound =
        manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
    ASSERT_NE(sound, nullptr);
    sound->setLooping(true);
    sound->play(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(sound->isPlaying());
    sound->stop();
    const velvox_test::RecordedMix mix = finishMix();
    const auto stretches = velvox_test::audibleStretches(mix);
    ASSERT_EQ(stretches.size(), 1u) << "the loop had a silent gap";
    EXPECT_GT(stretches[0].second - stretches[0].first, 0.5);
}

}  // namespace
}  // namespace velvox
