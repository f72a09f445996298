// The playback time against the wave writer's clock: the mix is the truth.
// A sound of white noise plays; at several moments the test reads the
// sound's playback time together with the device clock (which counts the
// frames the wave writer has mixed), and afterwards finds, by correlation,
// which frame of the noise the mix holds at that clock. The two agree within
// 10 ms while playing, after seeks inside and outside the loop section,
// across loop wraps, and over a pause.
#include <gtest/gtest.h>

#include <AL/alext.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/soundfixture.h"
#include "support/wavefile.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

using velvox_test::Bytes;

constexpr unsigned int kRate = 44100;
constexpr long kFrames = kRate;  // one second
constexpr long kLoopStart = kRate * 3 / 10;
constexpr long kLoopEnd = kRate * 6 / 10;
constexpr long kTolerance = kRate / 100;  // 10 ms
constexpr size_t kWindow = 128;

std::string scratchPath(const std::string& name) { return "/tmp/velvox-" + std::to_string(getpid()) + "-" + name; }

std::vector<double> noise() {
    std::mt19937 generator(18);
    std::uniform_real_distribution<double> level(-0.5, 0.5);
    std::vector<double> samples(kFrames);
    for (double& sample : samples) sample = level(generator);
    return samples;
}

// One reading: the frame the sound reported and the mix frame it was read at.
struct Reading {
    const char* when;
    long reportedFrame;
    long mixFrame;
};

class PlaybackPosition : public velvox_test::ManagerFixture {
protected:
    std::string openALConfig() override { return velvox_test::waveWriterConfig(mixPath); }
    void SetUp() override {
        ManagerFixture::SetUp();
        getSourcei64v = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
        ASSERT_NE(getSourcei64v, nullptr) << "OpenAL Soft offers AL_SOFT_source_latency";
    }
    void TearDown() override {
        if (manager != nullptr) destroyAudioManager(manager);
        manager = nullptr;
        for (const std::string& path : {mixPath, soundPath}) std::remove(path.c_str());
    }

    // The sample offset and device clock of the source, read by OpenAL in
    // one step between two mixes.
    std::pair<ALint64SOFT, ALint64SOFT> offsetAndClock(ALuint source) {
        ALint64SOFT values[2] = {0, 0};
        getSourcei64v(source, AL_SAMPLE_OFFSET_CLOCK_SOFT, values);
        return {values[0], values[1]};
    }

    // The playback time read while the mixer stood still: bracketed by two
    // readings of OpenAL's own offset and clock that agree.
    Reading read(cAudioSource* sound, const char* when) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto before = offsetAndClock(sound->getOpenALSource());
            const float seconds = sound->getPlaybackTime();
            const auto after = offsetAndClock(sound->getOpenALSource());
            if (before != after) continue;
            const long frame = std::lround(seconds * 88200.0 - static_cast<double>(dataOffset)) / 2;
            const long mixFrame = static_cast<long>(std::llround(static_cast<double>(before.second) * kRate / 1e9));
            return {when, frame, mixFrame};
        }
        ADD_FAILURE() << "the mixer never stood still";
        return {when, -1, -1};
    }

    velvox_test::RecordedMix finishMix() {
        destroyAudioManager(manager);
        manager = nullptr;
        return velvox_test::readWaveFile(mixPath);
    }

    std::string mixPath = scratchPath("position-mix.wav");
    std::string soundPath = scratchPath("position-sound.wav");
    size_t dataOffset = 0;
    LPALGETSOURCEI64VSOFT getSourcei64v = nullptr;
};

// The frame of the noise that the mix holds from mixFrame on: the best
// normalized correlation of a short window; -1 when nothing matches well.
long heardFrame(const velvox_test::RecordedMix& mix, const std::vector<double>& sound, long mixFrame) {
    if (mixFrame < 0 || static_cast<size_t>(mixFrame) + kWindow > mix.mono.size()) return -1;
    const double* heard = &mix.mono[mixFrame];
    double heardLevel = 0.0;
    for (size_t i = 0; i < kWindow; ++i) heardLevel += heard[i] * heard[i];
    double best = 0.0;
    long bestFrame = -1;
    for (size_t frame = 0; frame + kWindow <= sound.size(); ++frame) {
        double product = 0.0, level = 0.0;
        for (size_t i = 0; i < kWindow; ++i) {
            product += heard[i] * sound[frame + i];
            level += sound[frame + i] * sound[frame + i];
        }
        const double correlation = product / std::sqrt(heardLevel * level + 1e-30);
        if (correlation > best) best = correlation, bestFrame = static_cast<long>(frame);
    }
    return best > 0.6 ? bestFrame : -1;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST_F(PlaybackPosition, AgreesWithTheMixWhilePlayingAcrossWrapsSeeksAndAPause) {
    const std::vector<double> samples = noise();
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(samples[i] * 32767.0));
    velvox_test::WavLayout layout;
    layout.sampleRate = kRate;
    layout.samples = velvox_test::pcm16(pcm);
    layout.chunksAfterData.push_back({"smpl", velvox_test::samplerChunkBody(kLoopStart, kLoopEnd - 1)});
    ASSERT_TRUE(velvox_test::writeFile(soundPath, velvox_test::makeWav(layout, &dataOffset)));
    auto* sound = dynamic_cast<cAudioSource*>(manager->create("", soundPath.c_str(), true));
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->getPlaybackTime(), 0.0005, 1e-4) << "before playing: where play starts (after the header)";

    sound->setLooping(true);
    ASSERT_TRUE(sound->play(false));
    std::vector<Reading> readings;
    // From the start into the loop section and round it twice.
    for (int i = 0; i < 14; ++i) {
        sleepMs(70);
        readings.push_back(read(sound, "playing"));
    }
    // The mix at a reading's clock is what the mixer mixes next, so every
    // change waits until the mixer has moved on from the last reading.
    sleepMs(60);
    // A seek past the loop end plays to the end of the sound, then the loop.
    ASSERT_TRUE(sound->seek(0.8f, false));
    for (int i = 0; i < 6; ++i) {
        readings.push_back(read(sound, "after a seek past the loop"));
        sleepMs(60);
    }
    // A seek inside the loop section.
    sleepMs(60);
    ASSERT_TRUE(sound->seek(0.45f, false));
    for (int i = 0; i < 4; ++i) {
        readings.push_back(read(sound, "after a seek into the loop"));
        sleepMs(60);
    }
    // Paused, the time stands; resumed, it goes on from there.
    sleepMs(60);
    sound->pause();
    const float paused = sound->getPlaybackTime();
    const long pausedAtMix = read(sound, "paused").mixFrame;
    sleepMs(150);
    EXPECT_EQ(sound->getPlaybackTime(), paused) << "a paused sound's time stands";
    ASSERT_TRUE(sound->play(false));
    for (int i = 0; i < 3; ++i) {
        sleepMs(50);
        readings.push_back(read(sound, "resumed"));
    }
    sleepMs(60);
    sound->stop();

    const velvox_test::RecordedMix mix = finishMix();
    ASSERT_EQ(mix.sampleRate, kRate);
    int wrapsSeen = 0;
    long previous = -1;
    for (const Reading& reading : readings) {
        SCOPED_TRACE(std::string(reading.when) + " at mix frame " + std::to_string(reading.mixFrame));
        const long heard = heardFrame(mix, samples, reading.mixFrame);
        ASSERT_GE(heard, 0) << "no part of the sound found in the mix there";
        EXPECT_NEAR(reading.reportedFrame, heard, kTolerance);
        if (previous >= 0 && heard < previous) ++wrapsSeen;
        previous = heard;
    }
    EXPECT_GE(wrapsSeen, 3) << "readings crossed loop wraps and seeks back";

    // Where the sound was paused: the last frames heard before the silence
    // end where the paused time stands.
    long lastHeard = pausedAtMix;
    while (lastHeard > 0 && std::fabs(mix.mono[lastHeard - 1]) < 1e-3) --lastHeard;
    const long endOfPause = heardFrame(mix, samples, lastHeard - static_cast<long>(kWindow));
    ASSERT_GE(endOfPause, 0);
    const long pausedFrame = std::lround(paused * 88200.0 - static_cast<double>(dataOffset)) / 2;
    EXPECT_NEAR(pausedFrame, endOfPause + static_cast<long>(kWindow), kTolerance);
}

}  // namespace
}  // namespace velvox
