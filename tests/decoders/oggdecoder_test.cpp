/*
 * Checks the Ogg Vorbis decoder and its factory against streams encoded in the test. The samples
 * must carry the tones put in, and the sizes, times and compressed counts must match what
 * vorbisfile reports when it opens the same bytes from a file. Further tests cover chained links,
 * rewinding, moves by compressed byte offset and by time, a decoder over a file source, a decoder
 * whose open failed, and the reference counts the factory sets. Most tests build the decoder with
 * OpenOgg over a memory copy and drain it with decodeAll.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "decoderfixtures.h"
#include "decoders/coggaudiodecoderfactory.h"
#include "decoders/oggdecoder.h"
#include "support/oggfixture.h"
#include "support/signal.h"

namespace velvox_test {
namespace {

using velvox::IAudioDecoder;
using velvox::IDataSource;

// What vorbisfile itself reports for the stream when it reads the file
// directly: the decoder, reading through its data source, must agree.
struct ReferenceTotals {
    // -1 in each field marks totals that were never read, which is what a failed ov_fopen leaves.
    long long compressedBytes = -1;
    long long frames = -1;
    double seconds = -1;
};

ReferenceTotals referenceTotals(const Bytes& stream) {
    // vorbisfile opens a path here, so the stream is written to a scratch file first; the file is
    // gone once the function returns.
    ScratchDir scratch;
    const std::string path = scratch.file("reference.ogg", stream);
    ReferenceTotals totals;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return totals;
    // A link number of -1 asks vorbisfile for the total over the whole stream, all links together.
    totals.compressedBytes = ov_raw_total(&file, -1);
    totals.frames = ov_pcm_total(&file, -1);
    totals.seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    return totals;
}

// A sine of amplitude a has an RMS level of a / sqrt(2); lossy coding keeps it
// within a few percent.
void expectTone(const std::vector<double>& samples, unsigned int rate, double frequency, double amplitude) {
    // 3 Hz of slack on frequency and 5% of the amplitude on level allow for lossy coding. Example:
    // amplitude 0.5 expects an RMS of about 0.354, within 0.025.
    EXPECT_NEAR(dominantFrequency(samples, rate), frequency, 3.0);
    EXPECT_NEAR(rmsLevel(samples), amplitude / std::sqrt(2.0), 0.05 * amplitude);
}

struct ToneCase {
    const char* name;
    OggLink link;
    velvox::AudioFormat format;
};

// OggLink fields in order are channels, rate, seconds, frequencies and amplitude; in stereo each
// channel gets the frequency at its own index.
const ToneCase kToneCases[] = {
    {"mono 44.1 kHz", {1, 44100, 0.3, {440.0}, 0.5}, velvox::Mono16},
    {"stereo 22.05 kHz, a tone per channel", {2, 22050, 0.25, {330.0, 990.0}, 0.4}, velvox::Stereo16},
};

TEST(OggDecoder, DecodesWhatWasEncoded) {
    for (const ToneCase& c : kToneCases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = encodeOgg(c.link);
        ASSERT_FALSE(stream.empty());
        OpenOgg ogg(stream);
        ASSERT_TRUE(ogg.decoder->isValid());
        EXPECT_TRUE(ogg.decoder->isSeekingSupported());
        EXPECT_EQ(ogg.decoder->getFormat(), c.format);
        EXPECT_EQ(ogg.decoder->getFrequency(), static_cast<int>(c.link.sampleRate));

        // Example: 0.3 s at 44100 Hz is 13230 frames, so 13230 mono samples and twice that in
        // bytes.
        const long frames = std::lround(c.link.seconds * c.link.sampleRate);
        const int samples = static_cast<int>(frames * c.link.channels);
        const ReferenceTotals reference = referenceTotals(stream);
        EXPECT_EQ(reference.frames, frames);
        EXPECT_EQ(ogg.decoder->getTotalSize(), samples);
        // Float equality requires the decoder's total time to be vorbisfile's own value narrowed
        // to float, not one worked out another way.
        EXPECT_FLOAT_EQ(ogg.decoder->getTotalTime(), static_cast<float>(reference.seconds));
        EXPECT_NEAR(ogg.decoder->getTotalTime(), c.link.seconds, 1e-4);
        // The compressed size read through the data source must equal vorbisfile's raw total from
        // the file.
        EXPECT_EQ(ogg.decoder->getCompressedSize(), reference.compressedBytes);

        const DecodeResult decoded = decodeAll(ogg.decoder.get(), 65536);
        EXPECT_EQ(decoded.errors, 0);
        ASSERT_EQ(decoded.pcm.size(), static_cast<size_t>(samples) * 2);
        EXPECT_EQ(ogg.decoder->getCurrentPosition(), samples);
        // After draining, the compressed position is the whole stream size, so every byte has been
        // consumed.
        EXPECT_EQ(ogg.decoder->getCurrentCompressedPosition(), static_cast<int>(stream.size()));
        EXPECT_NEAR(ogg.decoder->getCurrentTime(), c.link.seconds, 1e-4);
        for (unsigned int channel = 0; channel < c.link.channels; ++channel) {
            SCOPED_TRACE("channel " + std::to_string(channel));
            expectTone(channelOf(decoded.pcm, c.link.channels, channel), c.link.sampleRate,
                       c.link.frequencies[channel], c.link.amplitude);
        }
    }
}

// 1 s at 44100 Hz in stereo is 44100 frames of 2 samples, 88200: the size counts samples over all
// channels, not frames or bytes.
TEST(OggDecoder, TotalSizeCountsSamplesOverAllChannels) {
    OpenOgg ogg(encodeOgg({2, 44100, 1.0, {440.0}, 0.5}));
    EXPECT_EQ(ogg.decoder->getTotalSize(), 88200);
}

TEST(OggDecoder, ChainedStreamKeepsTheFirstLinksFormatAndReadsOn) {
    const OggLink first{1, 44100, 0.25, {440.0}, 0.5};
    const OggLink second{1, 44100, 0.25, {1320.0}, 0.5};
    OpenOgg ogg(encodeOggChain({first, second}));
    ASSERT_TRUE(ogg.decoder->isValid());
    EXPECT_EQ(ogg.decoder->getFormat(), velvox::Mono16);
    // Each 0.25 s link at 44100 Hz is 11025 frames, and the total covers both links.
    EXPECT_EQ(ogg.decoder->getTotalSize(), 2 * 11025);
    const DecodeResult decoded = decodeAll(ogg.decoder.get());
    ASSERT_EQ(decoded.pcm.size(), 2u * 11025 * 2);
    const std::vector<double> mono = channelOf(decoded.pcm, 1, 0);
    // The first 11025 samples must hold the first link's tone and the rest the second's, so
    // reading goes on across the link boundary.
    expectTone(std::vector<double>(mono.begin(), mono.begin() + 11025), 44100, 440.0, 0.5);
    expectTone(std::vector<double>(mono.begin() + 11025, mono.end()), 44100, 1320.0, 0.5);
}

TEST(OggDecoder, RewindingWithSetPositionRepeatsTheStream) {
    OpenOgg ogg(encodeOgg({2, 22050, 0.3, {500.0}, 0.5}));
    const Bytes firstPass = decodeAll(ogg.decoder.get()).pcm;
    // Compressed position 0 rewinds to the start, and the second pass must match the first byte
    // for byte.
    ASSERT_TRUE(ogg.decoder->setPosition(0, false));
    EXPECT_EQ(ogg.decoder->getCurrentPosition(), 0);
    EXPECT_EQ(decodeAll(ogg.decoder.get()).pcm, firstPass);
}

// setPosition takes a compressed byte offset; with relative set it still counts from the start of
// the stream, so both decoders must land on the same byte and the same sample position.
TEST(OggDecoder, SetPositionCountsFromTheStartWhateverRelativeSays) {
    const Bytes stream = encodeOgg({2, 44100, 2.0, {440.0, 660.0}, 0.5});
    constexpr int kTarget = 3800;
    // The stream must be long enough for a read to get past 2 * kTarget bytes.
    ASSERT_GT(stream.size(), 3u * kTarget);
    OpenOgg absolute(stream);
    ASSERT_TRUE(absolute.decoder->setPosition(kTarget, false));
    const int landed = absolute.decoder->getCurrentCompressedPosition();
    // The landing point may be past the target but must stay within one more kTarget bytes; no
    // exact byte is required.
    EXPECT_GE(landed, kTarget);
    EXPECT_LT(landed, 2 * kTarget);

    OpenOgg relative(stream);
    Bytes chunk(65536);
    // Reading past 2 * kTarget first means a move counted from the current point would land
    // somewhere other than an absolute one.
    while (relative.decoder->getCurrentCompressedPosition() < 2 * kTarget) {
        ASSERT_GT(relative.decoder->readAudioData(chunk.data(), 65536), 0);
    }
    ASSERT_TRUE(relative.decoder->setPosition(kTarget, true));
    EXPECT_EQ(relative.decoder->getCurrentCompressedPosition(), landed);
    EXPECT_EQ(relative.decoder->getCurrentPosition(), absolute.decoder->getCurrentPosition());
}

TEST(OggDecoder, SetPositionOutsideTheStreamFails) {
    const Bytes stream = encodeOgg({1, 44100, 0.5, {440.0}, 0.5});
    OpenOgg ogg(stream);
    EXPECT_FALSE(ogg.decoder->setPosition(-1, false));
    // A negative offset and one past the last byte are both refused.
    EXPECT_FALSE(ogg.decoder->setPosition(static_cast<int>(stream.size()) + 1, false));
}

TEST(OggDecoder, SeeksByTime) {
    OpenOgg ogg(encodeOgg({1, 44100, 1.0, {440.0}, 0.5}));
    ASSERT_TRUE(ogg.decoder->seek(0.5f, false));
    EXPECT_NEAR(ogg.decoder->getCurrentTime(), 0.5, 1e-3);
    // 0.5 s of 44100 Hz mono is 22050 samples; 50 samples of slack allow for where the move lands.
    EXPECT_NEAR(ogg.decoder->getCurrentPosition(), 22050, 50);
    ASSERT_TRUE(ogg.decoder->seek(0.25f, true));
    EXPECT_NEAR(ogg.decoder->getCurrentTime(), 0.75, 1e-3);
    ASSERT_TRUE(ogg.decoder->seek(-0.5f, true));
    EXPECT_NEAR(ogg.decoder->getCurrentTime(), 0.25, 1e-3);
    // From 0.25 s, 2 s more is past the end of the 1 s stream, so the move fails.
    EXPECT_FALSE(ogg.decoder->seek(2.0f, true));
}

TEST(OggDecoder, OverAFileSource) {
    ScratchDir scratch;
    const OggLink link{2, 44100, 0.25, {600.0}, 0.5};
    // The decoder reads through a file source instead of memory; scratch is declared first, so it
    // outlives both the source and the decoder.
    Held<IDataSource> source(newFileSource(scratch.file("tone.ogg", encodeOgg(link))));
    Held<IAudioDecoder> decoder(velvox::getOggDecoderFactory()->CreateAudioDecoder(source.get()));
    ASSERT_TRUE(decoder->isValid());
    EXPECT_TRUE(decoder->isSeekingSupported());
    const DecodeResult decoded = decodeAll(decoder.get());
    // 0.25 s at 44100 Hz is 11025 frames of 2 channels of 2 bytes.
    ASSERT_EQ(decoded.pcm.size(), 11025u * 2 * 2);
    // Channel 1 is checked, so the one tone must reach the right channel as well.
    expectTone(channelOf(decoded.pcm, 2, 1), 44100, 600.0, 0.5);
}

// An open that failed answers every question without touching vorbisfile's
// unset state.
TEST(OggDecoder, InvalidDecoderAnswersEveryQuery) {
    // A RIFF/WAVE header is not Ogg, so opening over it fails.
    const Bytes notOgg = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    Held<IDataSource> source(newMemorySource(notOgg));
    // Both a stream that is not Ogg and no stream at all must still give a decoder object.
    for (IDataSource* stream : {source.get(), static_cast<IDataSource*>(nullptr)}) {
        SCOPED_TRACE(stream != nullptr ? "not Ogg" : "no stream");
        Held<IAudioDecoder> decoder(velvox::getOggDecoderFactory()->CreateAudioDecoder(stream));
        ASSERT_NE(decoder.get(), nullptr);
        EXPECT_FALSE(decoder->isValid());
        // Mono8 and frequency 0 are what a decoder whose open failed reports.
        EXPECT_EQ(decoder->getFormat(), velvox::Mono8);
        EXPECT_EQ(decoder->getFrequency(), 0);
        EXPECT_FALSE(decoder->isSeekingSupported());
        unsigned char output[16];
        EXPECT_EQ(decoder->readAudioData(output, 16), 0);
        EXPECT_FALSE(decoder->setPosition(0, false));
        EXPECT_FALSE(decoder->seek(0.0f, false));
        EXPECT_EQ(decoder->getTotalTime(), 0.0f);
        EXPECT_EQ(decoder->getTotalSize(), 0);
        EXPECT_EQ(decoder->getCompressedSize(), 0);
        EXPECT_EQ(decoder->getCurrentTime(), 0.0f);
        EXPECT_EQ(decoder->getCurrentPosition(), 0);
        EXPECT_EQ(decoder->getCurrentCompressedPosition(), 0);
    }
}

// The new decoder holds one reference of its own and takes a second one on the source; dropping
// the decoder must give that source reference back.
TEST(OggAudioDecoderFactory, MakesADecoderHoldingTheStream) {
    Held<IDataSource> source(newMemorySource(encodeOgg({1, 8000, 0.1, {440.0}, 0.5})));
    IAudioDecoder* decoder = velvox::getOggDecoderFactory()->CreateAudioDecoder(source.get());
    // dynamic_cast checks that the factory built a cOggDecoder and not some other decoder type.
    ASSERT_NE(dynamic_cast<velvox::cOggDecoder*>(decoder), nullptr);
    EXPECT_EQ(decoder->getReferenceCount(), 1);
    EXPECT_EQ(source->getReferenceCount(), 2);
    // The raw pointer is not in a Held, so its reference is dropped by hand, and drop must return
    // true here.
    EXPECT_TRUE(decoder->drop());
    EXPECT_EQ(source->getReferenceCount(), 1);
}

}  // namespace
}  // namespace velvox_test
