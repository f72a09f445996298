// Ogg Vorbis output is mono or stereo whatever the stream holds: more
// channels are mixed down, chained links of other channel counts are mixed to
// the format of the first, and a link of another rate ends the sound.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "decoderfixtures.h"
#include "decoders/coggaudiodecoderfactory.h"
#include "decoders/oggdecoder.h"
#include "support/oggfixture.h"
#include "support/signal.h"

namespace velvox_test {
namespace {

using velvox::IAudioDecoder;
using velvox::IDataSource;

// Amplitude of one sine in the samples (Goertzel power of a whole number of
// cycles is (A N / 2)^2).
double toneAmplitude(const std::vector<double>& samples, double frequency, unsigned int rate) {
    if (samples.empty()) return 0.0;
    return 2.0 * std::sqrt(std::max(goertzelPower(samples, frequency, rate), 0.0)) / samples.size();
}

// What each channel of a Vorbis layout is, and its share of the left and
// right output before the layout's shares are scaled to add up to one.
enum Role { FL, FR, C, SL, SR, RL, RR, RC, LFE };
const std::map<Role, std::pair<double, double>> kShares = {
    {FL, {1, 0}},         {FR, {0, 1}},         {C, {M_SQRT1_2, M_SQRT1_2}}, {SL, {M_SQRT1_2, 0}},
    {SR, {0, M_SQRT1_2}}, {RL, {M_SQRT1_2, 0}}, {RR, {0, M_SQRT1_2}},       {RC, {0.5, 0.5}},
    {LFE, {0, 0}},
};
const std::map<unsigned int, std::vector<Role>> kVorbisOrder = {
    {3, {FL, C, FR}},
    {4, {FL, FR, RL, RR}},
    {5, {FL, C, FR, RL, RR}},
    {6, {FL, C, FR, RL, RR, LFE}},
    {7, {FL, C, FR, SL, SR, RC, LFE}},
    {8, {FL, C, FR, SL, SR, RL, RR, LFE}},
};

// A tone per channel, each on a whole number of cycles in 0.25 s.
OggLink surroundLink(unsigned int channels, double seconds = 0.25) {
    OggLink link;
    link.channels = channels;
    link.sampleRate = 48000;
    link.seconds = seconds;
    link.frequencies = {400, 600, 800, 1000, 1200, 1400, 1600, 120};
    link.amplitude = 0.4;
    link.quality = 0.6f;
    return link;
}

TEST(OggChannels, ThreeToEightChannelsAreMixedToStereo) {
    for (const auto& [channels, order] : kVorbisOrder) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        OggLink link = surroundLink(channels);
        // The LFE tone is the low one; the others keep their own tones.
        if (order.back() == LFE) link.frequencies[channels - 1] = 120;
        OpenOgg ogg(encodeOgg(link));
        ASSERT_TRUE(ogg.decoder->isValid());
        EXPECT_EQ(ogg.decoder->getFormat(), velvox::Stereo16);
        const long frames = std::lround(link.seconds * link.sampleRate);
        EXPECT_EQ(ogg.decoder->getTotalSize(), static_cast<int>(frames * 2)) << "samples of the stereo output";
        EXPECT_NEAR(ogg.decoder->getTotalTime(), link.seconds, 1e-4);

        const DecodeResult decoded = decodeAll(ogg.decoder.get(), 65536);
        EXPECT_EQ(decoded.errors, 0);
        ASSERT_EQ(decoded.pcm.size(), static_cast<size_t>(frames) * 4) << "plays at its length";
        EXPECT_EQ(ogg.decoder->getCurrentPosition(), static_cast<int>(frames * 2));

        double sum = 0;
        for (Role role : order) sum += kShares.at(role).first;
        const std::vector<double> left = channelOf(decoded.pcm, 2, 0);
        const std::vector<double> right = channelOf(decoded.pcm, 2, 1);
        for (unsigned int c = 0; c < channels; ++c) {
            SCOPED_TRACE("input channel " + std::to_string(c));
            const double frequency = link.frequencies[c];
            const auto& share = kShares.at(order[c]);
            EXPECT_NEAR(toneAmplitude(left, frequency, link.sampleRate), link.amplitude * share.first / sum, 0.02);
            EXPECT_NEAR(toneAmplitude(right, frequency, link.sampleRate), link.amplitude * share.second / sum, 0.02);
        }
    }
}

// The same full-scale tone on every channel comes out at that level, never
// clipped: the shares of a layout add up to one.
TEST(OggChannels, DownmixNeverClips) {
    for (unsigned int channels = 3; channels <= 8; ++channels) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        OggLink link = surroundLink(channels);
        link.frequencies = {500};
        link.amplitude = 0.97;
        OpenOgg ogg(encodeOgg(link));
        const DecodeResult decoded = decodeAll(ogg.decoder.get(), 65536);
        ASSERT_FALSE(decoded.pcm.empty());
        // With an LFE channel in the mix one share is missing from the sum.
        const std::vector<Role>& order = kVorbisOrder.at(channels);
        double sum = 0, heard = 0;
        for (Role role : order) {
            sum += kShares.at(role).first;
            if (role != LFE) heard += kShares.at(role).first;
        }
        for (unsigned int side = 0; side < 2; ++side) {
            const std::vector<double> out = channelOf(decoded.pcm, 2, side);
            size_t pinned = 0;
            for (double sample : out) pinned += std::fabs(sample) >= 32767.0 / 32768.0 ? 1 : 0;
            EXPECT_EQ(pinned, 0u) << "samples at full scale";
            EXPECT_NEAR(rmsLevel(out), link.amplitude * heard / sum / std::sqrt(2.0), 0.03);
        }
    }
}

// One and two channels are not mixed at all: the samples are exactly what
// vorbisfile's ov_read gives.
TEST(OggChannels, MonoAndStereoAreVorbisfilesOwnSamples) {
    for (unsigned int channels : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        const Bytes stream = encodeOgg({channels, 44100, 0.3, {440.0, 1234.0}, 0.9});
        ScratchDir scratch;
        const std::string path = scratch.file("reference.ogg", stream);
        OggVorbis_File file;
        ASSERT_EQ(ov_fopen(path.c_str(), &file), 0);
        Bytes reference;
        char buffer[4096];
        int section = 0;
        long got;
        while ((got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section)) > 0) {
            reference.insert(reference.end(), buffer, buffer + got);
        }
        ov_clear(&file);
        OpenOgg ogg(stream);
        const Bytes ours = decodeAll(ogg.decoder.get(), 4096).pcm;
        ASSERT_EQ(ours.size(), reference.size());
        EXPECT_TRUE(ours == reference) << "the samples differ from ov_read's";
    }
}

TEST(OggChannels, PositionsAndSeeksCountTheStereoOutput) {
    const OggLink link = surroundLink(6, 1.0);
    OpenOgg ogg(encodeOgg(link));
    ASSERT_TRUE(ogg.decoder->seek(0.5f, false));
    EXPECT_NEAR(ogg.decoder->getCurrentTime(), 0.5, 1e-3);
    EXPECT_NEAR(ogg.decoder->getCurrentPosition(), 48000, 100) << "0.5 s of 48 kHz stereo";
    const DecodeResult rest = decodeAll(ogg.decoder.get(), 65536);
    EXPECT_NEAR(static_cast<double>(rest.pcm.size()), 24000.0 * 4, 400);
    EXPECT_EQ(ogg.decoder->getCurrentPosition(), ogg.decoder->getTotalSize());
    ASSERT_TRUE(ogg.decoder->seek(-0.25f, true));
    EXPECT_NEAR(ogg.decoder->getCurrentTime(), 0.75, 1e-3);
}

// Chains: the output format is the first link's; a link of another channel
// count is mixed to it, a link of another rate ends the sound.
struct ChainCase {
    const char* name;
    std::vector<OggLink> links;
    velvox::AudioFormat format;
    size_t playingLinks;
};

OggLink tone(unsigned int channels, unsigned int rate, double frequency) {
    OggLink link;
    link.channels = channels;
    link.sampleRate = rate;
    link.seconds = 0.2;
    link.frequencies = {frequency};
    link.amplitude = 0.4;
    return link;
}

const ChainCase kChains[] = {
    {"stereo then mono", {tone(2, 44100, 400), tone(1, 44100, 800)}, velvox::Stereo16, 2},
    {"mono then stereo", {tone(1, 44100, 400), tone(2, 44100, 800)}, velvox::Mono16, 2},
    {"stereo then 5.1", {tone(2, 44100, 400), tone(6, 44100, 800)}, velvox::Stereo16, 2},
    {"5.1 then mono then stereo", {tone(6, 44100, 400), tone(1, 44100, 800), tone(2, 44100, 1200)},
     velvox::Stereo16, 3},
    {"stereo 22050 then mono 44100", {tone(2, 22050, 400), tone(1, 44100, 800)}, velvox::Stereo16, 1},
    {"mono, mono, then another rate", {tone(1, 44100, 400), tone(1, 44100, 800), tone(1, 32000, 1200)},
     velvox::Mono16, 2},
};

TEST(OggChannels, ChainedStreams) {
    for (const ChainCase& c : kChains) {
        SCOPED_TRACE(c.name);
        OpenOgg ogg(encodeOggChain(c.links));
        ASSERT_TRUE(ogg.decoder->isValid());
        EXPECT_EQ(ogg.decoder->getFormat(), c.format);
        const unsigned int rate = c.links[0].sampleRate;
        EXPECT_EQ(ogg.decoder->getFrequency(), static_cast<int>(rate));
        const unsigned int outChannels = c.format == velvox::Mono16 ? 1 : 2;
        const size_t linkFrames = static_cast<size_t>(std::lround(0.2 * rate));
        const size_t frames = linkFrames * c.playingLinks;
        EXPECT_EQ(ogg.decoder->getTotalSize(), static_cast<int>(frames * outChannels));
        EXPECT_NEAR(ogg.decoder->getTotalTime(), 0.2 * c.playingLinks, 1e-3);

        const DecodeResult decoded = decodeAll(ogg.decoder.get(), 65536);
        EXPECT_EQ(decoded.errors, 0);
        ASSERT_EQ(decoded.pcm.size(), frames * outChannels * 2);
        for (size_t l = 0; l < c.playingLinks; ++l) {
            SCOPED_TRACE("link " + std::to_string(l));
            const double frequency = c.links[l].frequencies[0];
            for (unsigned int side = 0; side < outChannels; ++side) {
                const std::vector<double> out = channelOf(decoded.pcm, outChannels, side);
                // Away from the link's edges, where the coder's transitions are.
                const std::vector<double> middle(out.begin() + l * linkFrames + linkFrames / 8,
                                                 out.begin() + (l + 1) * linkFrames - linkFrames / 8);
                EXPECT_NEAR(dominantFrequency(middle, rate), frequency, 3.0);
                EXPECT_GT(rmsLevel(middle), 0.05) << "the link is heard on side " << side;
            }
        }
        EXPECT_EQ(ogg.decoder->getCurrentPosition(), static_cast<int>(frames * outChannels));
        if (c.playingLinks < c.links.size()) {
            EXPECT_FALSE(ogg.decoder->seek(static_cast<float>(0.2 * c.playingLinks + 0.05), false))
                << "no seek into a link that does not play";
        }
        // Rewinding plays the same again.
        ASSERT_TRUE(ogg.decoder->setPosition(0, false));
        EXPECT_EQ(decodeAll(ogg.decoder.get(), 65536).pcm, decoded.pcm);
    }
}

}  // namespace
}  // namespace velvox_test
