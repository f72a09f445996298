// Loop sections heard through OpenAL Soft's wave writer: an intro, then a
// loop section that repeats at its exact length with no click at the wrap;
// malformed loop tags loop the whole sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include <vorbis/vorbisfile.h>

#include "engine/soundfixture.h"
#include "support/oggfixture.h"
#include "support/signal.h"
#include "support/wavefile.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

using velvox_test::Bytes;

constexpr unsigned int kRate = 44100;  // the mix's rate: no resampling
// The intro: 66 periods of 441 Hz. The loop: 90 periods of 900 Hz whose
// level rises through the section, so its length shows in the mix. After
// the loop end the section's start follows once more, as music is authored
// for lossy codecs (so the encoder sees the wrap's continuation), then an
// outro at 1500 Hz, heard only when the whole sound loops.
constexpr long kIntroFrames = 6600;
constexpr long kLoopFrames = 4410;
constexpr long kRunOnFrames = 2205;
constexpr long kOutroFrames = 4410;
constexpr long kTotalFrames = kIntroFrames + kLoopFrames + kRunOnFrames + kOutroFrames;
constexpr uint32_t kLoopEnd = kIntroFrames + kLoopFrames;

double introLoopOutro(long frame) {
    if (frame < kIntroFrames) return 0.5 * std::sin(2.0 * M_PI * 441.0 * frame / kRate);
    frame -= kIntroFrames;
    if (frame >= kLoopFrames && frame < kLoopFrames + kRunOnFrames) frame -= kLoopFrames;
    if (frame < kLoopFrames) {
        const double level = 0.25 + 0.25 * frame / kLoopFrames;
        return level * std::sin(2.0 * M_PI * 900.0 * frame / kRate);
    }
    frame -= kLoopFrames + kRunOnFrames;
    return 0.5 * std::sin(2.0 * M_PI * 1500.0 * frame / kRate);
}

Bytes introLoopOutroPcm() {
    std::vector<int16_t> samples(kTotalFrames);
    for (long i = 0; i < kTotalFrames; ++i) samples[i] = static_cast<int16_t>(std::lround(introLoopOutro(i) * 32767.0));
    return velvox_test::pcm16(samples);
}

// The same sound in 24-bit samples, which the built-in WAV decoder leaves
// to libsndfile.
Bytes introLoopOutroPcm24() {
    Bytes bytes;
    for (long i = 0; i < kTotalFrames; ++i) {
        const long sample = std::lround(introLoopOutro(i) * 8388607.0);
        for (int shift : {0, 8, 16}) bytes.push_back(static_cast<unsigned char>((sample >> shift) & 0xFF));
    }
    return bytes;
}

struct LoopCase {
    const char* name;
    bool ogg;
    std::vector<std::string> comments;        // Ogg
    std::pair<uint32_t, uint32_t> samplerLoop;  // WAV: start, inclusive end
    bool loopsSection;                         // false: the whole sound loops
    int bits = 16;                             // WAV: 24 goes through libsndfile
};

void PrintTo(const LoopCase& row, std::ostream* out) { *out << row.name; }

std::string scratchPath(const std::string& name) { return "/tmp/velvox-" + std::to_string(getpid()) + "-" + name; }

class LoopHeard : public velvox_test::ManagerFixture, public ::testing::WithParamInterface<LoopCase> {
protected:
    std::string openALConfig() override { return velvox_test::waveWriterConfig(mixPath); }
    void TearDown() override {
        if (manager != nullptr) destroyAudioManager(manager);
        manager = nullptr;
        for (const std::string& path : {mixPath, soundPath}) std::remove(path.c_str());
    }

    std::string writeSound(const LoopCase& row) {
        if (row.ogg) {
            velvox_test::OggLink link;
            link.sampleRate = kRate;
            link.seconds = static_cast<double>(kTotalFrames) / kRate;
            link.signal = introLoopOutro;
            link.quality = 0.6f;
            link.comments = row.comments;
            soundPath += ".ogg";
            EXPECT_TRUE(velvox_test::writeFile(soundPath, velvox_test::encodeOgg(link)));
        } else {
            velvox_test::WavLayout layout;
            layout.sampleRate = kRate;
            layout.bitsPerSample = static_cast<uint16_t>(row.bits);
            layout.samples = row.bits == 24 ? introLoopOutroPcm24() : introLoopOutroPcm();
            layout.chunksAfterData.push_back(
                {"smpl", velvox_test::samplerChunkBody(row.samplerLoop.first, row.samplerLoop.second)});
            soundPath += ".wav";
            EXPECT_TRUE(velvox_test::writeFile(soundPath, velvox_test::makeWav(layout)));
        }
        return soundPath;
    }

    velvox_test::RecordedMix finishMix() {
        destroyAudioManager(manager);
        manager = nullptr;
        return velvox_test::readWaveFile(mixPath);
    }

    std::string mixPath = scratchPath("loop-mix.wav");
    std::string soundPath = scratchPath("loop-sound");
};

double power(const velvox_test::RecordedMix& mix, double from, double to, double frequency) {
    return velvox_test::goertzelPower(velvox_test::samplesBetween(mix, from, to), frequency, mix.sampleRate);
}

// Mean square difference between the mix and itself a lag later, over a
// stretch, against the stretch's mean square: 0 for a signal that repeats
// at exactly that lag.
double differenceAtLag(const std::vector<double>& x, size_t from, size_t to, size_t lag) {
    double difference = 0.0, level = 0.0;
    for (size_t t = from; t + lag < to; ++t) {
        difference += (x[t + lag] - x[t]) * (x[t + lag] - x[t]);
        level += x[t] * x[t];
    }
    return level > 0.0 ? difference / level : 1.0;
}

// The file's samples as the decoder gives them (Vorbis is lossy), mono.
std::vector<double> decodedSamples(const std::string& path, bool ogg) {
    if (!ogg) {
        std::vector<double> samples(kTotalFrames);
        for (long i = 0; i < kTotalFrames; ++i) samples[i] = std::lround(introLoopOutro(i) * 32767.0) / 32768.0;
        return samples;
    }
    std::vector<double> samples;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return samples;
    int16_t block[4096];
    int link = 0;
    long got = 0;
    while ((got = ov_read(&file, reinterpret_cast<char*>(block), sizeof(block), 0, 2, 1, &link)) > 0) {
        for (long i = 0; i < got / 2; ++i) samples.push_back(block[i] / 32768.0);
    }
    ov_clear(&file);
    return samples;
}

double largestStep(const std::vector<double>& x, size_t from, size_t to) {
    double largest = 0.0;
    for (size_t t = from; t + 1 < to && t + 1 < x.size(); ++t) largest = std::max(largest, std::fabs(x[t + 1] - x[t]));
    return largest;
}

TEST_P(LoopHeard, TheIntroOnceThenTheLoopSectionAtItsExactLength) {
    const LoopCase& row = GetParam();
    IAudioSource* sound = manager->create("", writeSound(row).c_str(), true);
    ASSERT_NE(sound, nullptr);
    float start = 0, end = 0;
    ASSERT_EQ(sound->getFileLoopPoints(start, end), row.loopsSection);
    EXPECT_EQ(sound->getLoopPoints(start, end), row.loopsSection);
    sound->setLooping(true);
    ASSERT_TRUE(sound->play(false));
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_TRUE(sound->isPlaying());
    sound->stop();

    const velvox_test::RecordedMix mix = finishMix();
    const auto stretches = velvox_test::audibleStretches(mix);
    ASSERT_EQ(stretches.size(), 1u) << "a gap in the loop";
    ASSERT_GT(stretches[0].second - stretches[0].first, 0.7);
    // The first sample of the sound in the mix.
    size_t onset = static_cast<size_t>(std::max(0.0, stretches[0].first - 0.01) * mix.sampleRate);
    while (onset < mix.mono.size() && std::fabs(mix.mono[onset]) < 0.004) ++onset;
    const double onsetSeconds = static_cast<double>(onset) / mix.sampleRate;
    const double endSeconds = stretches[0].second - 0.02;
    const double introSeconds = static_cast<double>(kIntroFrames) / kRate;

    EXPECT_GT(power(mix, onsetSeconds + 0.01, onsetSeconds + 0.14, 441.0),
              10.0 * power(mix, onsetSeconds + 0.01, onsetSeconds + 0.14, 900.0))
        << "the intro comes first";
    if (!row.loopsSection) {
        // The whole sound loops: the outro is heard, then the intro again.
        const double outro = introSeconds + static_cast<double>(kLoopFrames + kRunOnFrames) / kRate;
        EXPECT_GT(power(mix, onsetSeconds + outro + 0.01, onsetSeconds + outro + 0.09, 1500.0),
                  10.0 * power(mix, onsetSeconds + outro + 0.01, onsetSeconds + outro + 0.09, 900.0));
        const double again = static_cast<double>(kTotalFrames) / kRate;
        EXPECT_GT(power(mix, onsetSeconds + again + 0.01, onsetSeconds + again + 0.14, 441.0),
                  10.0 * power(mix, onsetSeconds + again + 0.01, onsetSeconds + again + 0.14, 900.0));
        return;
    }
    // After the intro, 10 ms windows hold the loop's tone only: the intro is
    // heard once and the outro never.
    for (double at = onsetSeconds + introSeconds + 0.005; at + 0.01 < endSeconds; at += 0.01) {
        SCOPED_TRACE(at - onsetSeconds);
        const double loopTone = power(mix, at, at + 0.01, 900.0);
        EXPECT_LT(power(mix, at, at + 0.01, 441.0), 0.02 * loopTone);
        EXPECT_LT(power(mix, at, at + 0.01, 1500.0), 0.02 * loopTone);
    }
    // The section repeats at exactly its length: a wrap one frame early or
    // late, or a gap, breaks the match at that lag.
    const size_t from = onset + kIntroFrames + 100;
    const size_t to = static_cast<size_t>(endSeconds * mix.sampleRate);
    ASSERT_GT(to, from + 4 * kLoopFrames) << "too few repeats to measure";
    const double exact = differenceAtLag(mix.mono, from, to, kLoopFrames);
    EXPECT_LT(exact, 2e-3);
    for (size_t lag : {kLoopFrames - 1, kLoopFrames + 1}) EXPECT_GT(differenceAtLag(mix.mono, from, to, lag), 4 * exact);
    // No click: the largest sample-to-sample step near each wrap is no
    // larger than the largest one elsewhere in the loop, or, for a lossy
    // file whose decoded loop ends do not meet as smoothly as the original,
    // than the step the decoded samples themselves make across the join.
    const std::vector<double> file = decodedSamples(soundPath, row.ogg);
    ASSERT_GE(file.size(), static_cast<size_t>(kTotalFrames));
    std::vector<double> join(file.begin() + kLoopEnd - 8, file.begin() + kLoopEnd);
    join.insert(join.end(), file.begin() + kIntroFrames, file.begin() + kIntroFrames + 8);
    const double fileRoughness =
        std::max(1.0, largestStep(join, 0, join.size()) / largestStep(file, kIntroFrames + 8, kLoopEnd - 8));
    double stepAtWraps = 0.0, stepElsewhere = 0.0;
    for (size_t t = from; t + 1 < to; ++t) {
        const size_t intoLoop = (t - onset - kIntroFrames) % kLoopFrames;
        const bool nearWrap = intoLoop < 8 || intoLoop > kLoopFrames - 8;
        double& largest = nearWrap ? stepAtWraps : stepElsewhere;
        largest = std::max(largest, std::fabs(mix.mono[t + 1] - mix.mono[t]));
    }
    EXPECT_GT(stepAtWraps, 0.0);
    EXPECT_LE(stepAtWraps, stepElsewhere * fileRoughness * 1.05);
    if (!row.ogg) {
        EXPECT_LT(fileRoughness, 1.01) << "the test's own loop joins smoothly";
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileLoops, LoopHeard,
    ::testing::Values(
        LoopCase{"OggStartAndLength", true, {"LOOPSTART=6600", "LOOPLENGTH=4410"}, {}, true},
        LoopCase{"OggStartAndEnd", true, {"TITLE=theme", "LOOPSTART=6600", "LOOPEND=11010"}, {}, true},
        LoopCase{"WavSamplerChunk", false, {}, {kIntroFrames, kLoopEnd - 1}, true},
        LoopCase{"Wav24BitSamplerChunkThroughLibsndfile", false, {}, {kIntroFrames, kLoopEnd - 1}, true, 24},
        LoopCase{"Wav24BitEndBeforeStart", false, {}, {kLoopEnd, kIntroFrames}, false, 24},
        LoopCase{"OggStartBeyondTheEnd", true, {"LOOPSTART=99999", "LOOPLENGTH=4410"}, {}, false},
        LoopCase{"OggLengthZero", true, {"LOOPSTART=6600", "LOOPLENGTH=0"}, {}, false},
        LoopCase{"OggNotANumber", true, {"LOOPSTART=intro", "LOOPLENGTH=4410"}, {}, false},
        LoopCase{"OggEndBeforeStart", true, {"LOOPSTART=6600", "LOOPEND=100"}, {}, false},
        LoopCase{"WavEndBeforeStart", false, {}, {kLoopEnd, kIntroFrames}, false},
        LoopCase{"WavEndPastTheSound", false, {}, {kIntroFrames, kTotalFrames + 10}, false}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velvox
