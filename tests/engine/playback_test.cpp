// Heard, not assumed: sounds played through the manager with no further call
// end up in OpenAL Soft's mix, written to a WAV file by its wave writer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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

    // Waits, without calling update, until the sound no longer plays.
    static bool waitWhilePlaying(IAudioSource* sound) {
        const auto start = std::chrono::steady_clock::now();
        while (sound->isPlaying()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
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

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(Playback, AReplayRightAtTheEndPlaysFromTheStart) {
    const Bytes pcm = velvox_test::tonePcm(440.0, 22050, 1, 16, 22050 / 20);  // 50 ms
    IAudioSource* sound =
        manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
    ASSERT_NE(sound, nullptr);
    // Heard once on its own: the energy of one hearing.
    ASSERT_GT(playToTheEnd(sound), 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Each replay comes the moment the source has run dry, before the update
    // thread has seen the end, which is where a replay used to find the
    // decoder still at the end of the stream.
    constexpr int kReplays = 40;
    for (int replay = 0; replay < kReplays; ++replay) {
        ASSERT_TRUE(sound->play(false));
        const auto start = std::chrono::steady_clock::now();
        while (sound->isPlaying()) {
            ASSERT_LT(secondsSince(start), 5.0);
            std::this_thread::yield();
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    EXPECT_NEAR(velvox_test::hearingsAfterTheFirst(finishMix()), kReplays, 0.5) << "replays heard";
}

// 0.6 s of 440 Hz, then 0.2 s of 880 Hz, 16-bit mono at 22050 Hz: all of it
// fits one buffer, so whatever is heard after a seek comes from a refill.
Bytes lowThenHigh() {
    Bytes pcm = velvox_test::tonePcm(440.0, 22050, 1, 16, 22050 * 6 / 10);
    const Bytes high = velvox_test::tonePcm(880.0, 22050, 1, 16, 22050 / 5);
    pcm.insert(pcm.end(), high.begin(), high.end());
    return pcm;
}
constexpr float kHighStarts = 0.6f;
constexpr double kHighSeconds = 0.2;

// Where the high tone takes over in a stretch of the mix: the start of the
// first 10 ms window in which 880 Hz outweighs 440 Hz.
double highToneStarts(const velvox_test::RecordedMix& mix, double start, double end) {
    for (double at = start; at + 0.01 <= end; at += 0.005) {
        const std::vector<double> window = velvox_test::samplesBetween(mix, at, at + 0.01);
        if (velvox_test::goertzelPower(window, 880.0, mix.sampleRate) >
            velvox_test::goertzelPower(window, 440.0, mix.sampleRate)) {
            return at;
        }
    }
    return end;
}

// The rounds are read from the mix itself, not from the test's clock: under
// load OpenAL Soft's wave writer mixes late and then catches up, which
// shifts when a call is heard, but not what is heard.
TEST_F(Playback, ASeekOnAPlayingSoundIsHeardAtOnceAndPlayingGoesOn) {
    const Bytes pcm = lowThenHigh();
    IAudioSource* sound =
        manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
    ASSERT_NE(sound, nullptr);
    constexpr int kRounds = 40;
    std::vector<double> seekedAfter;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(sound->play(false));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_TRUE(sound->seek(kHighStarts, false));
        seekedAfter.push_back(secondsSince(start));
        EXPECT_TRUE(sound->isPlaying()) << "a seek stopped the sound";
        ASSERT_TRUE(waitWhilePlaying(sound));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a silent gap between rounds
    }

    const velvox_test::RecordedMix mix = finishMix();
    const auto stretches = velvox_test::audibleStretches(mix);
    ASSERT_EQ(stretches.size(), static_cast<size_t>(kRounds));
    std::vector<double> lateBy;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const auto [start, end] = stretches[round];
        const double switched = highToneStarts(mix, start, end);
        // The low tone only until the seek, never the rest of it; then the
        // high tone, once, to the end.
        EXPECT_LT(switched - start, kHighStarts - 0.2) << "the low tone played on after the seek";
        EXPECT_NEAR(end - switched, kHighSeconds, 0.03);
        const std::vector<double> high = velvox_test::samplesBetween(mix, switched + 0.02, end - 0.02);
        EXPECT_NEAR(velvox_test::dominantFrequency(high, mix.sampleRate), 880.0, 10.0);
        lateBy.push_back((switched - start) - seekedAfter[round]);
    }
    // Heard at once: within about one mixer period (23 ms) of the call, in
    // the typical round; a round the loaded machine held up may lag more.
    std::nth_element(lateBy.begin(), lateBy.begin() + kRounds / 2, lateBy.end());
    EXPECT_LT(lateBy[kRounds / 2], 0.04);
}

TEST_F(Playback, APausedSoundResumesFromWhereItWasSeeked) {
    const Bytes pcm = lowThenHigh();
    IAudioSource* sound =
        manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
    ASSERT_NE(sound, nullptr);
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(sound->play(false));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        sound->pause();
        ASSERT_TRUE(sound->seek(kHighStarts, false));
        EXPECT_TRUE(sound->isPaused()) << "a seek ended the pause";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(sound->play(false));
        ASSERT_TRUE(waitWhilePlaying(sound));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    const velvox_test::RecordedMix mix = finishMix();
    const auto stretches = velvox_test::audibleStretches(mix);
    ASSERT_EQ(stretches.size(), static_cast<size_t>(2 * kRounds)) << "each round: the start, a pause, the resume";
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const auto [start, end] = stretches[2 * round + 1];
        EXPECT_NEAR(end - start, kHighSeconds, 0.03) << "the resume did not play just the high tone";
        const std::vector<double> resumed = velvox_test::samplesBetween(mix, start + 0.02, end - 0.02);
        EXPECT_NEAR(velvox_test::dominantFrequency(resumed, mix.sampleRate), 880.0, 10.0);
    }
}

// A pure tone of f Hz over a window is (almost) all its energy at f: the
// Goertzel power relative to what a sine of the same energy would give.
double purity(const std::vector<double>& samples, double frequency, unsigned int sampleRate) {
    const double sineOfTheSameEnergy = samples.size() / 2.0 * velvox_test::energy(samples);
    return velvox_test::goertzelPower(samples, frequency, sampleRate) / sineOfTheSameEnergy;
}

TEST_F(Playback, AnOddLengthSixteenBitLoopKeepsWholeSampleFramesAcrossEveryWrap) {
    // 441 Hz at 22050 Hz is 50 samples a cycle: 500 samples loop without a
    // click. One stray byte after them makes the stream's length odd.
    Bytes pcm = velvox_test::tonePcm(441.0, 22050, 1, 16, 500);
    pcm.push_back(0x55);
    IAudioSource* sound =
        manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
    ASSERT_NE(sound, nullptr);
    sound->setLooping(true);
    ASSERT_TRUE(sound->play(false));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    sound->stop();

    const velvox_test::RecordedMix mix = finishMix();
    const auto stretches = velvox_test::audibleStretches(mix);
    ASSERT_EQ(stretches.size(), 1u);
    const auto [start, end] = stretches[0];
    ASSERT_GT(end - start, 0.6);
    // 100 samples a cycle in the mix: a window of whole cycles.
    std::vector<double> middle = velvox_test::samplesBetween(mix, start + 0.1, end - 0.1);
    middle.resize(middle.size() / 100 * 100);
    EXPECT_GT(purity(middle, 441.0, mix.sampleRate), 0.9) << "the loop is heard as noise, not as the tone";
}

}  // namespace
}  // namespace velvox
