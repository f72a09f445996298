// Files as common tools write them: every 8- and 16-bit WAV that sox writes
// and every Ogg Vorbis file that oggenc writes from 1 to 8 channels loads,
// plays at its length and matches sox's own decode of it (for more than two
// channels, the stereo downmix of sox's decode).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "decoderfixtures.h"
#include "decoders/coggaudiodecoderfactory.h"
#include "decoders/cwavaudiodecoderfactory.h"

namespace velvox_test {
namespace {

using velvox::IAudioDecoder;
using velvox::IDataSource;

bool run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ToolFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // scripts/install-deps.sh test installs both.
        ASSERT_TRUE(run("sox --version >/dev/null")) << "sox is missing";
        ASSERT_TRUE(run("oggenc --version >/dev/null")) << "oggenc (vorbis-tools) is missing";
    }

    // The decoder's whole output for a file, read through a file source.
    Bytes decode(velvox::IAudioDecoderFactory* factory, const std::string& path, velvox::AudioFormat format,
                 int frequency) {
        Held<IDataSource> source(newFileSource(path));
        Held<IAudioDecoder> decoder(factory->CreateAudioDecoder(source.get()));
        EXPECT_TRUE(decoder->isValid());
        if (!decoder->isValid()) return {};
        EXPECT_EQ(decoder->getFormat(), format);
        EXPECT_EQ(decoder->getFrequency(), frequency);
        return decodeAll(decoder.get(), 65536).pcm;
    }

    ScratchDir scratch;
};

TEST_F(ToolFiles, EveryEightAndSixteenBitWavThatSoxWrites) {
    const std::string dir = scratch.path() + "/";
    for (const char* type : {"wav", "wavpcm"}) {
        for (int bits : {8, 16}) {
            for (int channels : {1, 2}) {
                for (bool comment : {false, true}) {
                    for (bool piped : {false, true}) {
                        const std::string name = std::string(type) + "-" + std::to_string(bits) + "-" +
                                                 std::to_string(channels) + (comment ? "-comment" : "") +
                                                 (piped ? "-piped" : "");
                        SCOPED_TRACE(name);
                        const std::string path = dir + name + ".wav";
                        // Written to a pipe, sox cannot go back to fill in the
                        // sizes and leaves its placeholders in the header.
                        const std::string sox = "sox -n -r 22050 -c " + std::to_string(channels) + " -b " +
                                                std::to_string(bits) + " -t " + type +
                                                (comment ? " --comment 'made by sox for velvox'" : "") + " " +
                                                (piped ? "-" : path) + " synth 0.3 sine 440 sine 660";
                        ASSERT_TRUE(run(piped ? sox + " | cat > " + path : sox));
                        const std::string raw = dir + name + ".raw";
                        ASSERT_TRUE(run("sox " + path + " -t raw " + raw));
                        const Bytes reference = readFile(raw);
                        // 0.3 s; a piped file of odd length ends in the pad
                        // byte, which nothing can tell from a sample.
                        const size_t length = static_cast<size_t>(6615 * channels * bits / 8);
                        ASSERT_EQ(reference.size(), length + (piped ? length % 2 : 0));
                        const velvox::AudioFormat format =
                            channels == 1 ? (bits == 8 ? velvox::Mono8 : velvox::Mono16)
                                          : (bits == 8 ? velvox::Stereo8 : velvox::Stereo16);
                        EXPECT_TRUE(decode(velvox::getWavDecoderFactory(), path, format, 22050) == reference)
                            << "the samples differ from sox's decode";
                    }
                }
            }
        }
    }
}

// Stereo downmix of interleaved 16-bit PCM in the Vorbis channel order, with
// the shares written out per layout (left, right), scaled to add up to one.
std::vector<double> downmixOf(const Bytes& pcm, int channels) {
    const double h = M_SQRT1_2;
    static const std::vector<std::vector<std::pair<double, double>>> kShares = {
        {},
        {},
        {},
        {{1, 0}, {h, h}, {0, 1}},                                          // L C R
        {{1, 0}, {0, 1}, {h, 0}, {0, h}},                                  // FL FR RL RR
        {{1, 0}, {h, h}, {0, 1}, {h, 0}, {0, h}},                          // FL C FR RL RR
        {{1, 0}, {h, h}, {0, 1}, {h, 0}, {0, h}, {0, 0}},                  // + LFE
        {{1, 0}, {h, h}, {0, 1}, {h, 0}, {0, h}, {0.5, 0.5}, {0, 0}},      // SL SR RC LFE
        {{1, 0}, {h, h}, {0, 1}, {h, 0}, {0, h}, {h, 0}, {0, h}, {0, 0}},  // SL SR RL RR LFE
    };
    const auto& shares = kShares[static_cast<size_t>(channels)];
    double sum = 0;
    for (const auto& share : shares) sum += share.first;
    std::vector<double> out;
    for (size_t frame = 0; (frame + 1) * channels * 2 <= pcm.size(); ++frame) {
        double left = 0, right = 0;
        for (int c = 0; c < channels; ++c) {
            const size_t at = (frame * channels + c) * 2;
            const double sample = static_cast<int16_t>(pcm[at] | (pcm[at + 1] << 8));
            left += sample * shares[c].first / sum;
            right += sample * shares[c].second / sum;
        }
        out.push_back(left);
        out.push_back(right);
    }
    return out;
}

TEST_F(ToolFiles, EveryOggVorbisThatOggencWritesFromOneToEightChannels) {
    const std::string dir = scratch.path() + "/";
    for (int channels = 1; channels <= 8; ++channels) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        const std::string name = dir + "c" + std::to_string(channels);
        // A tone per channel, the loudest at 0.5 of full scale.
        ASSERT_TRUE(run("sox -n -r 44100 -c " + std::to_string(channels) + " -b 16 " + name +
                        ".wav synth 0.3 sine 300 sine 500 sine 700 sine 900 sine 1100 sine 1300 sine 1500 sine 80 "
                        "gain -6"));
        ASSERT_TRUE(run("oggenc -Q -q 4 -o " + name + ".ogg " + name + ".wav"));
        // Without dither: the reference is vorbisfile's 16-bit output as is.
        ASSERT_TRUE(run("sox " + name + ".ogg -D -t raw -e signed -b 16 " + name + ".raw"));
        const Bytes reference = readFile(name + ".raw");
        const size_t frames = 13230;  // 0.3 s
        ASSERT_EQ(reference.size(), frames * channels * 2);

        const velvox::AudioFormat format = channels == 1 ? velvox::Mono16 : velvox::Stereo16;
        const Bytes decoded = decode(velvox::getOggDecoderFactory(), name + ".ogg", format, 44100);
        const size_t outChannels = channels == 1 ? 1 : 2;
        ASSERT_EQ(decoded.size(), frames * outChannels * 2) << "plays at its length";
        if (channels <= 2) {
            EXPECT_TRUE(decoded == reference) << "the samples differ from sox's decode";
            continue;
        }
        // The downmix is worked out from the decoder's float samples, the
        // reference from 16-bit ones: a sample or two of rounding apart.
        const std::vector<double> expected = downmixOf(reference, channels);
        double largest = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const double ours = static_cast<int16_t>(decoded[2 * i] | (decoded[2 * i + 1] << 8));
            largest = std::max(largest, std::fabs(ours - expected[i]));
        }
        EXPECT_LE(largest, 2.0) << "largest difference from the downmix of sox's decode";
    }
}

}  // namespace
}  // namespace velvox_test
