// Seeks of the PCM decoders (WAV and raw) land on whole sample frames: the
// samples read after any seek are the sound's own, channels in their places,
// never bytes shifted into noise.
#include <gtest/gtest.h>

#include <cmath>

#include "decoderfixtures.h"
#include "decoders/crawaudiodecoderfactory.h"
#include "decoders/cwavaudiodecoderfactory.h"

namespace velvox_test {
namespace {

using velvox::IAudioDecoder;
using velvox::IDataSource;

// Left and right carry tones of different levels, so a swap of the channels
// shows in their balance and a byte shift as full-scale noise.
constexpr double kLeftAmplitude = 0.5;
constexpr double kRightAmplitude = 0.125;
constexpr unsigned int kRate = 8000;
constexpr size_t kFrames = 8000;  // one second

Bytes twoLevelPcm(uint16_t channels, uint16_t bits) {
    Bytes out;
    for (size_t i = 0; i < kFrames; ++i) {
        for (uint16_t channel = 0; channel < channels; ++channel) {
            const double amplitude = channel == 0 ? kLeftAmplitude : kRightAmplitude;
            const double frequency = channel == 0 ? 440.0 : 660.0;
            const double value = amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / kRate);
            if (bits == 8) {
                out.push_back(static_cast<unsigned char>(std::lround(128.0 + 127.0 * value)));
            } else {
                const auto sample = static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767.0 * value)));
                out.push_back(static_cast<unsigned char>(sample & 0xFF));
                out.push_back(static_cast<unsigned char>(sample >> 8));
            }
        }
    }
    return out;
}

// RMS level of one channel of interleaved PCM, in [0, 1].
double channelRms(const Bytes& pcm, uint16_t channels, uint16_t bits, uint16_t channel) {
    const size_t sampleSize = bits / 8;
    const size_t frameSize = sampleSize * channels;
    double sum = 0.0;
    size_t count = 0;
    for (size_t offset = channel * sampleSize; offset + sampleSize <= pcm.size(); offset += frameSize) {
        const double value = bits == 8 ? (pcm[offset] - 128) / 128.0
                                       : static_cast<int16_t>(pcm[offset] | (pcm[offset + 1] << 8)) / 32768.0;
        sum += value * value;
        ++count;
    }
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

struct Format {
    const char* name;
    uint16_t channels;
    uint16_t bits;
    velvox::AudioFormat format;
};

const Format kFormats[] = {
    {"8-bit mono", 1, 8, velvox::Mono8},
    {"8-bit stereo", 2, 8, velvox::Stereo8},
    {"16-bit mono", 1, 16, velvox::Mono16},
    {"16-bit stereo", 2, 16, velvox::Stereo16},
};

// Arbitrary times hit every byte of a frame; relative moves start from a
// position that is itself inside a frame when the stream was moved behind
// the decoder's back.
struct SeekTarget {
    const char* name;
    double start;  // seconds, absolute seek done first
    double seconds;
    bool relative;
};

const SeekTarget kTargets[] = {
    {"0.1 s", 0.0, 0.1, false},
    {"0.12345 s", 0.0, 0.12345, false},
    {"0.2000625 s (a quarter frame on)", 0.0, 0.2000625, false},
    {"0.3333 s", 0.0, 0.3333, false},
    {"0.41111 s", 0.0, 0.41111, false},
    {"0.55559 s", 0.0, 0.55559, false},
    {"relative +0.0777 s", 0.2, 0.0777, true},
    {"relative +0.00013 s", 0.3, 0.00013, true},
    {"relative -0.1111 s", 0.6, -0.1111, true},
    {"relative -0.00007 s", 0.4, -0.00007, true},
};

// One decoder kind: how to open it and where its first frame lies.
struct Kind {
    const char* name;
    Bytes (*file)(const Format&, const Bytes& pcm);
    IAudioDecoder* (*open)(const Format&, IDataSource*);
    int dataStart;
};

Bytes wavFile(const Format& f, const Bytes& pcm) {
    WavLayout layout;
    layout.sampleRate = kRate;
    layout.channels = f.channels;
    layout.bitsPerSample = f.bits;
    layout.samples = pcm;
    return makeWav(layout);
}
Bytes rawFile(const Format&, const Bytes& pcm) { return pcm; }
IAudioDecoder* openWav(const Format&, IDataSource* source) {
    return velvox::getWavDecoderFactory()->CreateAudioDecoder(source);
}
IAudioDecoder* openRaw(const Format& f, IDataSource* source) {
    return velvox::getRawDecoderFactory()->CreateAudioDecoder(source, kRate, f.format);
}

const Kind kKinds[] = {
    {"WAV", wavFile, openWav, 44},
    {"raw", rawFile, openRaw, 0},
};

TEST(SeekFrames, EverySeekLandsOnAFrameAndTheNextReadIsTheSound) {
    for (const Kind& kind : kKinds) {
        for (const Format& format : kFormats) {
            const Bytes pcm = twoLevelPcm(format.channels, format.bits);
            const Bytes file = kind.file(format, pcm);
            const int frameSize = format.channels * format.bits / 8;
            const double bytesPerSecond = static_cast<double>(kRate) * frameSize;
            for (const SeekTarget& target : kTargets) {
                SCOPED_TRACE(std::string(kind.name) + ", " + format.name + ", " + target.name);
                Held<IDataSource> source(newMemorySource(file));
                Held<IAudioDecoder> decoder(kind.open(format, source.get()));
                ASSERT_TRUE(decoder->isValid());
                ASSERT_TRUE(decoder->seek(static_cast<float>(target.start), false));
                if (target.relative) {
                    // Knock the stream into the middle of a frame first: the
                    // relative move still has to land on one.
                    source->seek(frameSize > 1 ? 1 : 0, true);
                }
                const int before = decoder->getCurrentPosition();
                ASSERT_TRUE(decoder->seek(static_cast<float>(target.seconds), target.relative));
                const int position = decoder->getCurrentPosition();
                // The decoder takes the time as a float.
                const double seconds = static_cast<float>(target.seconds);
                const double wanted = (target.relative ? before : 0) + seconds * bytesPerSecond;

                EXPECT_EQ((position - kind.dataStart) % frameSize, 0) << "position " << position;
                EXPECT_LE(position, wanted + 1e-6) << "rounds toward the start";
                EXPECT_GT(position, wanted - frameSize - 1) << "by less than a frame";
                EXPECT_FLOAT_EQ(decoder->getCurrentTime(), static_cast<float>(position / bytesPerSecond));

                Bytes next(static_cast<size_t>(frameSize) * 800);  // 0.1 s
                ASSERT_EQ(decoder->readAudioData(next.data(), static_cast<int>(next.size())),
                          static_cast<int>(next.size()));
                const size_t sampleIndex = static_cast<size_t>(position - kind.dataStart);
                EXPECT_EQ(next, Bytes(pcm.begin() + sampleIndex, pcm.begin() + sampleIndex + next.size()));
                const double left = channelRms(next, format.channels, format.bits, 0);
                EXPECT_NEAR(left, kLeftAmplitude / std::sqrt(2.0), 0.02);
                if (format.channels == 2) {
                    const double right = channelRms(next, format.channels, format.bits, 1);
                    EXPECT_NEAR(right, kRightAmplitude / std::sqrt(2.0), 0.02);
                    EXPECT_NEAR(left / right, kLeftAmplitude / kRightAmplitude, 0.3) << "channel balance";
                }
            }
        }
    }
}

// setPosition in bytes lands on a frame too, clamped to the samples: the
// sound source rewinds with it, and callers move with it directly.
TEST(SeekFrames, BytePositionsLandOnAFrame) {
    // Offsets from the first sample byte, 16-bit stereo (4-byte frames).
    struct Case {
        const char* name;
        int start;
        int position;  // absolute: from the first sample byte
        bool relative;
        int expected;
    };
    const int size = static_cast<int>(kFrames * 4);
    const Case cases[] = {
        {"odd absolute", 0, 4001, false, 4000},
        {"before the samples", 0, -41, false, 0},
        {"one byte short of the end", 0, size - 1, false, size - 4},
        {"far beyond the end", 0, 1 << 29, false, size},
        {"relative +3", 400, 3, true, 400},
        {"relative -1", 400, -1, true, 396},
        {"relative from inside a frame", 401, 6, true, 404},
        {"relative far back", 400, -100000, true, 0},
    };
    const Format stereo16 = kFormats[3];
    const Bytes pcm = twoLevelPcm(stereo16.channels, stereo16.bits);
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            Held<IDataSource> source(newMemorySource(kind.file(stereo16, pcm)));
            Held<IAudioDecoder> decoder(kind.open(stereo16, source.get()));
            ASSERT_TRUE(source->seek(kind.dataStart + c.start, false));
            EXPECT_TRUE(decoder->setPosition((c.relative ? 0 : kind.dataStart) + c.position, c.relative));
            EXPECT_EQ(decoder->getCurrentPosition(), kind.dataStart + c.expected);
        }
    }
}

// A data chunk that starts off the frame grid (after an odd-sized chunk and
// its pad byte): frames count from the data, not from the file.
TEST(SeekFrames, FramesCountFromTheDataWhereverItStarts) {
    WavLayout layout;
    layout.sampleRate = kRate;
    layout.channels = 2;
    layout.bitsPerSample = 16;
    layout.samples = twoLevelPcm(2, 16);
    layout.chunksBeforeData.push_back({"JUNK", Bytes(4, 0)});
    layout.chunksBeforeData.push_back({"LIST", Bytes(1, 0), true});
    size_t dataOffset = 0;
    const Bytes file = makeWav(layout, &dataOffset);
    Held<IDataSource> source(newMemorySource(file));
    Held<IAudioDecoder> decoder(velvox::getWavDecoderFactory()->CreateAudioDecoder(source.get()));
    ASSERT_TRUE(decoder->isValid());
    ASSERT_EQ(decoder->getCurrentPosition(), static_cast<int>(dataOffset));
    ASSERT_TRUE(decoder->seek(0.25f, false));
    EXPECT_EQ((decoder->getCurrentPosition() - static_cast<int>(dataOffset)) % 4, 0);
    Bytes next(400);
    ASSERT_EQ(decoder->readAudioData(next.data(), 400), 400);
    EXPECT_NEAR(channelRms(next, 2, 16, 0) / channelRms(next, 2, 16, 1), kLeftAmplitude / kRightAmplitude, 0.3);
}

}  // namespace
}  // namespace velvox_test
