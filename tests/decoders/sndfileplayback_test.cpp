// Heard, not assumed: sounds in the formats libsndfile reads play through the
// manager into OpenAL Soft's wave writer, and each is heard as libsndfile's
// own decode of the same file is heard: same length, pitch and level.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "decoderfixtures.h"
#include "engine/soundfixture.h"
#include "support/signal.h"
#include "support/sndfilefixture.h"
#include "support/wavefile.h"

namespace velvox {
namespace {

using velvox_test::Bytes;

// One row per played case: the libsndfile format flags and the tone's channels, sample rate and
// frequency used to write the sound. The extension becomes the scratch file's suffix, or is handed
// to createFromMemory when fromMemory is set.
struct PlayedFormat {
    const char* name;  // also the test's name
    const char* extension;
    int format;
    int channels;
    int sampleRate;
    double frequency;
    bool fromMemory;  // createFromMemory instead of create from a file
};

// gtest prints a failing case's parameter through this PrintTo, found by argument lookup. Printing
// only the name keeps the report readable instead of a dump of the struct's bytes.
void PrintTo(const PlayedFormat& format, std::ostream* out) { *out << format.name; }

class SndfilePlayback : public velvox_test::ManagerFixture, public ::testing::WithParamInterface<PlayedFormat> {
protected:
    // Sends the fixture's mixed output to a wave file at mixPath, so what was heard can be read
    // back once the manager is gone.
    std::string openALConfig() override { return velvox_test::waveWriterConfig(mixPath); }
    // The base teardown runs before the mix file is removed. std::remove only fails quietly on a
    // missing file, so a case that stopped before its mix was written still tears down.
    void TearDown() override {
        velvox_test::ManagerFixture::TearDown();
        std::remove(mixPath.c_str());
    }

    // Destroying the manager is what finishes the recording, so the file is read only after it.
    // The pointer is cleared so the fixture no longer holds the destroyed manager.
    velvox_test::RecordedMix finishMix() {
        destroyAudioManager(manager);
        manager = nullptr;
        return velvox_test::readWaveFile(mixPath);
    }

    // Plays the sound and waits, without calling update, until it ends.
    bool playToTheEnd(IAudioSource* sound) {
        const auto start = std::chrono::steady_clock::now();
        sound->play(false);
        while (!sound->isStopped()) {
            // Gives up after 5 s, so a sound that never reports stopped fails the assertion
            // instead of hanging the run. The 0.3 s tone needs far less.
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    velvox_test::ScratchDir scratch;
    // The process id keeps test processes that run side by side from writing the same mix file.
    std::string mixPath = "/tmp/velvox-" + std::to_string(getpid()) + "-sndfile-mix.wav";
};

// Writes a 0.3 s tone with libsndfile and plays it through the manager's own decoder. After a gap
// it plays libsndfile's decode of the same bytes as raw PCM, then compares the two audible
// stretches of the recorded mix.
TEST_P(SndfilePlayback, PlaysAsLibsndfilesOwnDecodeOfTheFile) {
    const PlayedFormat& format = GetParam();
    velvox_test::SndfileSound sound;
    sound.format = format.format;
    sound.channels = format.channels;
    sound.sampleRate = format.sampleRate;
    sound.seconds = 0.3;
    sound.frequencies = {format.frequency};
    sound.amplitude = 0.4;
    const Bytes file = velvox_test::encodeWithSndfile(sound);
    ASSERT_FALSE(file.empty());
    // The reference samples are 16-bit, which is why their byte count below is samples.size() * 2.
    const velvox_test::SndfileDecode reference = velvox_test::decodeWithSndfile(file);
    ASSERT_TRUE(reference.opened);

    IAudioSource* decoded = nullptr;
    if (format.fromMemory) {
        decoded = manager->createFromMemory("decoded", reinterpret_cast<const char*>(file.data()), file.size(),
                                            format.extension);
    } else {
        const std::string path = scratch.file(std::string("sound.") + format.extension, file);
        decoded = manager->create("decoded", path.c_str(), true);
    }
    ASSERT_NE(decoded, nullptr);
    // The decoder must report the file's own rate, not the mix's.
    EXPECT_EQ(decoded->getFrequency(), format.sampleRate);
    // libsndfile's direct decode, played as raw PCM for comparison.
    IAudioSource* direct =
        manager->createFromRaw("direct", reinterpret_cast<const char*>(reference.samples.data()),
                               reference.samples.size() * 2, static_cast<unsigned>(reference.sampleRate),
                               reference.channels == 1 ? Mono16 : Stereo16);
    ASSERT_NE(direct, nullptr);

    ASSERT_TRUE(playToTheEnd(decoded));
    // Without this silence, audibleStretches would find one stretch instead of two.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a silent gap between them
    ASSERT_TRUE(playToTheEnd(direct));

    const velvox_test::RecordedMix mix = finishMix();
    const auto stretches = velvox_test::audibleStretches(mix);
    ASSERT_EQ(stretches.size(), 2u) << "expected the decoded sound, then the direct decode";
    double level[2], pitch[2], length[2];
    for (size_t i = 0; i < 2; ++i) {
        const auto [start, end] = stretches[i];
        // Stretch bounds are in seconds; multiplying by the mix rate turns them into indexes into
        // the mono samples.
        length[i] = end - start;
        const std::vector<double> heard(mix.mono.begin() + static_cast<long>(start * mix.sampleRate),
                                        mix.mono.begin() + static_cast<long>(end * mix.sampleRate));
        level[i] = velvox_test::rmsLevel(heard);
        pitch[i] = velvox_test::dominantFrequency(heard, mix.sampleRate);
    }
    // For example, 13230 frames at 44100 Hz give 0.3 s.
    const double expectedLength = static_cast<double>(reference.frames) / reference.sampleRate;
    EXPECT_NEAR(length[0], expectedLength, 0.03);
    EXPECT_NEAR(length[0], length[1], 0.02);
    // The pitch may be off by 2% of the tone, 8.8 Hz at 440 Hz, and the two plays may differ by
    // only 1%.
    EXPECT_NEAR(pitch[0], format.frequency, format.frequency * 0.02);
    EXPECT_NEAR(pitch[0], pitch[1], format.frequency * 0.01);
    // 20·log10 of the level ratio in decibels, allowed to reach ±0.5 dB; a ratio of 1.06 gives
    // about 0.5 dB.
    EXPECT_NEAR(20.0 * std::log10(level[0] / level[1]), 0.0, 0.5) << "levels " << level[0] << " and " << level[1];
}

// WAV files the built-in decoder refuses reach libsndfile's through the
// content check, under their own ".wav" extension.
const PlayedFormat kPlayedFormats[] = {
    {"flac", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 440.0, false},
    {"flac_24_bit_stereo_from_memory", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000, 550.0, true},
    {"aiff", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 22050, 660.0, false},
    {"aiff_8_bit", "aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1, 22050, 500.0, false},
    {"wav_24_bit", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 440.0, false},
    {"wav_float", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, 770.0, false},
    {"wav_extensible_float_from_memory", "wav", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 2, 44100, 600.0, true},
    {"wav_ima_adpcm", "wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 22050, 440.0, false},
    {"wav_ms_adpcm", "wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, 22050, 550.0, false},
    {"wav_mu_law", "wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000, 440.0, false},
    {"wav_a_law", "wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000, 660.0, false},
    {"au", "au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 1, 16000, 500.0, false},
    {"caf", "caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, 44100, 440.0, false},
    {"w64", "w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 1, 44100, 660.0, false},
    {"opus", "opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, 440.0, false},
    {"opus_from_memory", "opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 48000, 660.0, true},
    {"mp3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, 440.0, false},
    {"mp3_from_memory", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 550.0, true},
};

// Each instance is named by its row's name, so those names may use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, SndfilePlayback, ::testing::ValuesIn(kPlayedFormats),
                         [](const ::testing::TestParamInfo<PlayedFormat>& info) { return info.param.name; });

}  // namespace
}  // namespace velvox
