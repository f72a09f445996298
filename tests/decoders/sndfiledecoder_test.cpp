#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>

#include "decoderfixtures.h"
#include "decoders/csndfileaudiodecoderfactory.h"
#include "support/signal.h"
#include "support/sndfilefixture.h"

namespace velvox_test {
namespace {

using velvox::IAudioDecoder;
using velvox::IDataSource;

struct OpenSndfile {
    explicit OpenSndfile(const Bytes& file)
        : source(newMemorySource(file)),
          decoder(velvox::getSndfileDecoderFactory()->CreateAudioDecoder(source.get())) {}
    Held<IDataSource> source;
    Held<IAudioDecoder> decoder;
};

std::vector<int16_t> asSamples(const Bytes& pcm) {
    std::vector<int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
}

// One channel of interleaved 16-bit samples as doubles in [-1, 1].
std::vector<double> channelOf(const std::vector<int16_t>& samples, int channels, int channel) {
    std::vector<double> out;
    for (size_t i = static_cast<size_t>(channel); i < samples.size(); i += static_cast<size_t>(channels)) {
        out.push_back(samples[i] / 32768.0);
    }
    return out;
}

struct FormatCase {
    const char* name;
    int format;
    int channels;
    int sampleRate;
};

// Every format and encoding the decoder is there for, written by libsndfile.
const FormatCase kFormats[] = {
    {"flac 16-bit mono", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100},
    {"flac 24-bit stereo", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000},
    {"flac 8-bit mono", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, 1, 22050},
    {"aiff 16-bit stereo", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100},
    {"aiff 8-bit mono", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1, 11025},
    {"aifc mu-law", SF_FORMAT_AIFF | SF_FORMAT_ULAW, 1, 8000},
    {"wav 8-bit unsigned", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 22050},
    {"wav 24-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100},
    {"wav 32-bit int", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 44100},
    {"wav float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100},
    {"wav double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 32000},
    {"wav IMA ADPCM", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 22050},
    {"wav MS ADPCM", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 22050},
    {"wav mu-law", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000},
    {"wav A-law", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000},
    {"wav extensible 24-bit", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, 44100},
    {"au 16-bit", SF_FORMAT_AU | SF_FORMAT_PCM_16, 1, 16000},
    {"caf 16-bit", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, 44100},
    {"w64 16-bit", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 1, 44100},
    {"ogg opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000},
    {"ogg vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100},
};

// Each format decodes, over a memory source, to exactly what libsndfile
// gives reading the file by itself, and reports sizes and times in 16-bit
// output bytes.
TEST(SndfileDecoder, EveryFormatDecodesAsLibsndfileReadsItDirectly) {
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.name);
        SndfileSound sound;
        sound.format = format.format;
        sound.channels = format.channels;
        sound.sampleRate = format.sampleRate;
        sound.seconds = 0.25;
        sound.frequencies = {440.0, 660.0};
        const Bytes file = encodeWithSndfile(sound);
        ASSERT_FALSE(file.empty()) << "libsndfile could not write it";
        const SndfileDecode reference = decodeWithSndfile(file);
        ASSERT_TRUE(reference.opened);

        OpenSndfile open(file);
        IAudioDecoder* decoder = open.decoder.get();
        ASSERT_NE(decoder, nullptr);
        ASSERT_TRUE(decoder->isValid());
        EXPECT_EQ(decoder->getFormat(), format.channels == 1 ? velvox::Mono16 : velvox::Stereo16);
        EXPECT_EQ(decoder->getFrequency(), format.sampleRate);
        EXPECT_TRUE(decoder->isSeekingSupported());
        const int frameBytes = 2 * format.channels;
        EXPECT_EQ(decoder->getTotalSize(), reference.frames * frameBytes);
        EXPECT_NEAR(decoder->getTotalTime(), static_cast<double>(reference.frames) / format.sampleRate, 1e-4);
        EXPECT_EQ(decoder->getCompressedSize(), static_cast<int>(file.size()));
        EXPECT_EQ(decoder->getCurrentPosition(), 0);

        const DecodeResult decoded = decodeAll(decoder, 4096);
        EXPECT_EQ(decoded.errors, 0);
        EXPECT_EQ(asSamples(decoded.pcm), reference.samples);
        EXPECT_EQ(static_cast<int>(decoded.pcm.size()), decoder->getTotalSize());
        EXPECT_EQ(decoder->getCurrentPosition(), decoder->getTotalSize());
        EXPECT_NEAR(decoder->getCurrentTime(), decoder->getTotalTime(), 1e-4);
        EXPECT_GT(decoder->getCurrentCompressedPosition(), 0);
        EXPECT_LE(decoder->getCurrentCompressedPosition(), decoder->getCompressedSize());

        // The tone itself, not only the same bytes twice: 8-bit, µ-law and
        // lossy sources come out as 16-bit at their level and pitch.
        const std::vector<double> first = channelOf(asSamples(decoded.pcm), format.channels, 0);
        EXPECT_NEAR(rmsLevel(first), 0.5 / std::sqrt(2.0), 0.04);
        EXPECT_NEAR(dominantFrequency(first, static_cast<unsigned>(format.sampleRate)), 440.0, 5.0);
    }
}

// libsndfile tells the format from the bytes: the memory source has no name.
TEST(SndfileDecoder, AFileSourceReadsTheSameAsAMemorySource) {
    SndfileSound sound;
    sound.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    sound.channels = 2;
    const Bytes file = encodeWithSndfile(sound);
    ScratchDir scratch;
    Held<IDataSource> source(newFileSource(scratch.file("sound.flac", file)));
    Held<IAudioDecoder> decoder(velvox::getSndfileDecoderFactory()->CreateAudioDecoder(source.get()));
    ASSERT_TRUE(decoder->isValid());
    EXPECT_EQ(asSamples(decodeAll(decoder.get()).pcm), decodeWithSndfile(file).samples);
}

// A request for less than one output frame delivers nothing rather than
// half a frame; odd request sizes deliver whole frames.
TEST(SndfileDecoder, ReadsDeliverWholeFrames) {
    SndfileSound sound;
    sound.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    sound.channels = 2;
    OpenSndfile open(encodeWithSndfile(sound));
    ASSERT_TRUE(open.decoder->isValid());
    std::vector<unsigned char> buffer(4096);
    EXPECT_EQ(open.decoder->readAudioData(buffer.data(), 3), 0);
    EXPECT_EQ(open.decoder->readAudioData(buffer.data(), 1023), 1020);
    EXPECT_EQ(open.decoder->getCurrentPosition(), 1020);
}

// Moves by position (output bytes) and by time land on the start of a
// frame, and the next read is the stream from that frame on.
TEST(SndfileDecoder, SeeksLandOnAFrame) {
    SndfileSound sound;
    sound.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    sound.channels = 2;
    sound.sampleRate = 44100;
    sound.seconds = 1.0;
    sound.frequencies = {300.0, 500.0};
    const Bytes file = encodeWithSndfile(sound);
    const SndfileDecode reference = decodeWithSndfile(file);
    OpenSndfile open(file);
    IAudioDecoder* decoder = open.decoder.get();
    ASSERT_TRUE(decoder->isValid());
    const int total = decoder->getTotalSize();

    struct Move {
        const char* name;
        bool byTime;
        double amount;
        bool relative;
        int expectedPosition;
    };
    const Move moves[] = {
        {"position on a frame", false, 4000, false, 4000},
        {"odd position", false, 4003, false, 4000},
        {"position two bytes into a frame", false, 4002, false, 4000},
        {"relative position", false, 401, true, 44500},
        {"negative position", false, -8, false, 0},
        {"position past the end", false, 1 << 30, false, total},
        {"time", true, 0.25, false, 11025 * 4},
        {"time between frames", true, 0.10001, false, 4410 * 4},
        {"relative time", true, 0.5, true, (11025 + 22050) * 4},
        {"relative time back before the start", true, -5.0, true, 0},
        {"time past the end", true, 9.0, false, total},
    };
    int position = 0;
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        if (move.relative) {
            // relative moves start from a known place
            ASSERT_TRUE(decoder->seek(0.25f, false));
            position = decoder->getCurrentPosition();
        }
        const bool moved = move.byTime ? decoder->seek(static_cast<float>(move.amount), move.relative)
                                       : decoder->setPosition(static_cast<int>(move.amount), move.relative);
        EXPECT_TRUE(moved);
        EXPECT_EQ(decoder->getCurrentPosition(), move.expectedPosition) << "from " << position;
        EXPECT_NEAR(decoder->getCurrentTime(), move.expectedPosition / 4 / 44100.0, 1e-5);
        std::vector<int16_t> next(512);
        const int got = decoder->readAudioData(next.data(), 1024);
        const size_t start = static_cast<size_t>(move.expectedPosition) / 2;
        const size_t expectedCount = std::min<size_t>(512, reference.samples.size() - start);
        ASSERT_EQ(got, static_cast<int>(expectedCount * 2));
        EXPECT_TRUE(std::equal(next.begin(), next.begin() + static_cast<long>(expectedCount),
                               reference.samples.begin() + static_cast<long>(start)));
    }
    EXPECT_FALSE(decoder->seek(std::nanf(""), false));
}

// The side of the stereo output each source channel is heard on.
struct DownmixCase {
    const char* name;
    int format;
    // For each channel, in file order: 'L', 'R', 'B' (both) or '-' (dropped).
    const char* sides;
};

const DownmixCase kDownmixes[] = {
    {"wav 3.0", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "LRB"},
    {"wav quad", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "LRLR"},
    {"wav 5.0", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "LRBLR"},
    {"wav 5.1", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "LRB-LR"},
    {"wav 6.1", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "LRB-BLR"},
    {"flac 7.1", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "LRB-LRLR"},
    {"ogg vorbis 5.1", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "LBRLR-"},
    {"ogg opus 5.1", SF_FORMAT_OGG | SF_FORMAT_OPUS, "LBRLR-"},
};

// Streams of 3 to 8 channels come out as stereo, each channel on its side,
// centres on both, the LFE channel dropped.
TEST(SndfileDecoder, MoreChannelsFoldIntoStereo) {
    const double frequencies[] = {300.0, 450.0, 600.0, 750.0, 900.0, 1050.0, 1200.0, 1350.0};
    for (const DownmixCase& layout : kDownmixes) {
        SCOPED_TRACE(layout.name);
        const int channels = static_cast<int>(std::strlen(layout.sides));
        SndfileSound sound;
        sound.format = layout.format;
        sound.channels = channels;
        sound.sampleRate = 48000;
        sound.seconds = 0.5;
        sound.frequencies.assign(frequencies, frequencies + channels);
        sound.amplitude = 0.3;
        const Bytes file = encodeWithSndfile(sound);
        ASSERT_FALSE(file.empty());
        OpenSndfile open(file);
        ASSERT_TRUE(open.decoder->isValid());
        EXPECT_EQ(open.decoder->getFormat(), velvox::Stereo16);
        const DecodeResult decoded = decodeAll(open.decoder.get());
        const std::vector<int16_t> samples = asSamples(decoded.pcm);
        EXPECT_EQ(static_cast<int>(decoded.pcm.size()), open.decoder->getTotalSize());
        EXPECT_EQ(samples.size(), static_cast<size_t>(decodeWithSndfile(file).frames * 2));
        const std::vector<double> left = channelOf(samples, 2, 0);
        const std::vector<double> right = channelOf(samples, 2, 1);
        // Power of the loudest tone heard, as the scale for "heard" and "absent".
        double loudest = 0.0;
        for (int channel = 0; channel < channels; ++channel) {
            loudest = std::max({loudest, goertzelPower(left, frequencies[channel], 48000),
                                goertzelPower(right, frequencies[channel], 48000)});
        }
        for (int channel = 0; channel < channels; ++channel) {
            SCOPED_TRACE(channel);
            const char side = layout.sides[channel];
            const double onLeft = goertzelPower(left, frequencies[channel], 48000) / loudest;
            const double onRight = goertzelPower(right, frequencies[channel], 48000) / loudest;
            const bool expectLeft = side == 'L' || side == 'B';
            const bool expectRight = side == 'R' || side == 'B';
            EXPECT_EQ(onLeft > 0.1, expectLeft) << "left power " << onLeft;
            EXPECT_EQ(onRight > 0.1, expectRight) << "right power " << onRight;
            if (!expectLeft) {
                EXPECT_LT(onLeft, 0.01);
            }
            if (!expectRight) {
                EXPECT_LT(onRight, 0.01);
            }
        }
    }
}

// Every channel at full scale and in phase: the fold stays within 16 bits
// and follows the waveform instead of wrapping around.
TEST(SndfileDecoder, FoldingFullScaleChannelsDoesNotClip) {
    SndfileSound sound;
    sound.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    sound.channels = 6;
    sound.frequencies = {500.0};
    sound.amplitude = 1.0;
    const Bytes file = encodeWithSndfile(sound);
    const SndfileDecode reference = decodeWithSndfile(file);
    OpenSndfile open(file);
    ASSERT_TRUE(open.decoder->isValid());
    const std::vector<int16_t> samples = asSamples(decodeAll(open.decoder.get()).pcm);
    ASSERT_EQ(samples.size(), static_cast<size_t>(reference.frames) * 2);
    int worst = 0;
    for (size_t frame = 0; frame < static_cast<size_t>(reference.frames); ++frame) {
        // Left takes L, C and the left surround, right R, C and the right
        // surround: each side sums gains of exactly 1, so it is the input.
        const int input = reference.samples[frame * 6];
        worst = std::max({worst, std::abs(samples[frame * 2] - input), std::abs(samples[frame * 2 + 1] - input)});
    }
    EXPECT_LE(worst, 2);
}

// A source of more channels than a stereo fold knows gives an invalid
// decoder rather than noise.
TEST(SndfileDecoder, TooManyChannelsAreRefused) {
    SndfileSound sound;
    sound.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    sound.channels = 9;
    OpenSndfile open(encodeWithSndfile(sound));
    EXPECT_FALSE(open.decoder->isValid());
    EXPECT_EQ(open.decoder->getFormat(), velvox::Mono8);
    EXPECT_EQ(open.decoder->getFrequency(), 0);
    EXPECT_EQ(open.decoder->getTotalSize(), 0);
    std::vector<unsigned char> buffer(64);
    EXPECT_EQ(open.decoder->readAudioData(buffer.data(), 64), 0);
    EXPECT_FALSE(open.decoder->seek(0.0f, false));
}

Bytes withHeaderField(Bytes bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    return bytes;
}

// Truncated, damaged, empty and lying input: the decoder is invalid, or it
// decodes a bounded amount and reaches its end; nothing crashes or hangs.
TEST(SndfileDecoder, BadInputGivesAnInvalidDecoderOrAnEnd) {
    SndfileSound flacSound;
    flacSound.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    flacSound.channels = 2;
    const Bytes flac = encodeWithSndfile(flacSound);
    SndfileSound wavSound;
    wavSound.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    wavSound.channels = 2;
    wavSound.sampleRate = 44100;
    const Bytes wav24 = encodeWithSndfile(wavSound);  // canonical 44-byte header
    SndfileSound opusSound;
    opusSound.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    opusSound.sampleRate = 48000;
    const Bytes opus = encodeWithSndfile(opusSound);
    SndfileSound mp3Sound;
    mp3Sound.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const Bytes mp3 = encodeWithSndfile(mp3Sound);
    ASSERT_FALSE(flac.empty() || wav24.empty() || opus.empty() || mp3.empty());

    std::mt19937 random(17);
    Bytes noise(4096);
    for (unsigned char& byte : noise) byte = static_cast<unsigned char>(random());
    auto damaged = [&random](Bytes bytes, size_t from) {
        for (size_t i = from; i < bytes.size(); i += 7) bytes[i] = static_cast<unsigned char>(random());
        return bytes;
    };
    // STREAMINFO's 36-bit sample count at 0: a stream of unknown length,
    // which libsndfile reports as 2^63 - 1 frames.
    Bytes flacOfUnknownLength = flac;
    flacOfUnknownLength[21] &= 0xF0;
    std::fill(flacOfUnknownLength.begin() + 22, flacOfUnknownLength.begin() + 26, 0);
    auto cut = [](const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)); };

    struct BadCase {
        const char* name;
        Bytes bytes;
        bool mustBeInvalid;
    };
    const BadCase cases[] = {
        {"one byte", Bytes(1, 'f'), true},
        {"noise", noise, true},
        {"flac magic only", cut(flac, 4), true},
        {"flac cut inside its header", cut(flac, 30), true},
        {"flac cut in half", cut(flac, flac.size() / 2), false},
        {"flac with damaged frames", damaged(flac, 200), false},
        {"flac of unknown length", flacOfUnknownLength, false},
        {"opus cut after its headers", cut(opus, 200), false},
        {"opus with damaged packets", damaged(opus, 300), false},
        {"mp3 cut in half", cut(mp3, mp3.size() / 2), false},
        {"mp3 with damaged frames", damaged(mp3, 400), false},
        {"wav claiming 0 Hz", withHeaderField(wav24, 24, 0), true},
        {"wav claiming 0 channels", withHeaderField(wav24, 20, (24u << 16) | 1u), true},
        {"wav claiming 4000 million frames", withHeaderField(wav24, 40, 0xFFFFFF00u), false},
        {"wav claiming a rate of 4000 million", withHeaderField(wav24, 24, 0xEE6B2800u), true},
    };
    for (const BadCase& bad : cases) {
        SCOPED_TRACE(bad.name);
        OpenSndfile open(bad.bytes);
        ASSERT_NE(open.decoder.get(), nullptr);
        if (bad.mustBeInvalid) {
            EXPECT_FALSE(open.decoder->isValid());
        }
        if (!open.decoder->isValid()) continue;
        const DecodeResult decoded = decodeAll(open.decoder.get());
        // Never more sound than the file's bytes could hold at 1 bit a frame.
        EXPECT_LE(decoded.pcm.size(), bad.bytes.size() * 8 * 4 + 65536);
        // Moves far beyond any claimed length stay within it.
        open.decoder->seek(1e30f, false);
        open.decoder->setPosition(INT_MAX, true);
        EXPECT_EQ(open.decoder->readAudioData(std::vector<char>(64).data(), 64), 0);
        // A damaged stream may refuse to go back; reading on still ends.
        open.decoder->setPosition(0, false);
        EXPECT_LE(decodeAll(open.decoder.get()).pcm.size(), bad.bytes.size() * 8 * 4 + 65536);
    }
}

}  // namespace
}  // namespace velvox_test
