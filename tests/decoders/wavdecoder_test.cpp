/*
 * Checks the WAV decoder against files built in memory by makeWav. The decoded bytes must equal
 * the stored samples across bit depths, channel counts and chunk orders, and the chunk walk must
 * find the real fmt and data chunks. Positions and times count from the start of the file and are
 * clamped into the data chunk, and stated sizes or rates that do not fit the file must not break
 * reads or time queries. OpenWav keeps the memory source, so a test can move the stream under the
 * decoder and check how the next read or query treats it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "decoderfixtures.h"
#include "decoders/cwavaudiodecoderfactory.h"
#include "decoders/filesource.h"
#include "decoders/wavdecoder.h"

namespace velvox_test {
namespace {

using velvox::AudioFormat;
using velvox::IAudioDecoder;
using velvox::IDataSource;

// A decoder over a memory copy of a WAV file, with the source kept at hand
// so a test can move it behind the decoder's back.
struct OpenWav {
    // Members are built in declaration order, so source exists before the decoder is created over
    // it.
    explicit OpenWav(const Bytes& file)
        : source(newMemorySource(file)), decoder(velvox::getWavDecoderFactory()->CreateAudioDecoder(source.get())) {}
    Held<IDataSource> source;
    Held<IAudioDecoder> decoder;
};

// A 440 Hz tone of the given number of frames; the other layout fields keep their defaults until a
// test changes them.
WavLayout toneLayout(uint32_t rate, uint16_t channels, uint16_t bits, size_t frames) {
    WavLayout layout;
    layout.sampleRate = rate;
    layout.channels = channels;
    layout.bitsPerSample = bits;
    layout.samples = tonePcm(440.0, rate, channels, bits, frames);
    return layout;
}

// ---------------------------------------------------------------------------
// Decoded bytes are the stored bytes, whatever the format and chunk layout.

struct LayoutCase {
    const char* name;
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
    AudioFormat format;
    // Rearranges the layout's chunks before makeWav builds the file.
    void (*arrange)(WavLayout&);
};

void canonical(WavLayout&) {}
// 28 bytes of JUNK ahead of fmt, which the walk must step over.
void chunkBeforeFormat(WavLayout& l) { l.chunksBeforeFormat.push_back({"JUNK", Bytes(28, 0)}); }
void chunksBeforeData(WavLayout& l) {
    l.chunksBeforeData.push_back({"LIST", Bytes(12, 'x')});
    l.chunksBeforeData.push_back({"fact", Bytes(4, 1)});
}
// The decoder meets the samples before it knows their format.
void dataBeforeFormat(WavLayout& l) { l.dataBeforeFormat = true; }
// Four extra bytes make the fmt chunk 20 bytes instead of the canonical 16.
void longerFormatChunk(WavLayout& l) { l.extraFormatBytes = Bytes(4, 0); }

const LayoutCase kLayoutCases[] = {
    {"8-bit mono, canonical", 8000, 1, 8, velvox::Mono8, canonical},
    {"8-bit stereo, canonical", 11025, 2, 8, velvox::Stereo8, canonical},
    {"16-bit mono, canonical", 22050, 1, 16, velvox::Mono16, canonical},
    {"16-bit stereo, canonical", 44100, 2, 16, velvox::Stereo16, canonical},
    {"16-bit stereo at 48 kHz, chunk before fmt", 48000, 2, 16, velvox::Stereo16, chunkBeforeFormat},
    {"8-bit mono, chunks before data", 16000, 1, 8, velvox::Mono8, chunksBeforeData},
    {"16-bit mono, data before fmt", 32000, 1, 16, velvox::Mono16, dataBeforeFormat},
    {"16-bit stereo, 20-byte fmt chunk", 96000, 2, 16, velvox::Stereo16, longerFormatChunk},
};

TEST(WavDecoder, DeliversTheStoredSamplesExactly) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        WavLayout layout = toneLayout(c.rate, c.channels, c.bits, 1000);
        c.arrange(layout);
        size_t dataOffset = 0;
        OpenWav wav(makeWav(layout, &dataOffset));
        ASSERT_TRUE(wav.decoder->isValid());
        EXPECT_EQ(wav.decoder->getFormat(), c.format);
        EXPECT_EQ(wav.decoder->getFrequency(), static_cast<int>(c.rate));
        EXPECT_TRUE(wav.decoder->isSeekingSupported());
        // Positions are stream offsets in file bytes, so a freshly opened decoder stands at the
        // first sample byte.
        EXPECT_EQ(wav.decoder->getCurrentPosition(), static_cast<int>(dataOffset));
        // An odd request size makes reads straddle frames and the data's end.
        EXPECT_EQ(decodeAll(wav.decoder.get(), 333).pcm, layout.samples);
    }
}

// RIFF header 12 + fmt chunk 8 + 16 + data header 8 = 44.
TEST(WavDecoder, CanonicalHeaderPutsTheDataAt44) {
    size_t dataOffset = 0;
    OpenWav wav(makeWav(toneLayout(44100, 2, 16, 10), &dataOffset));
    ASSERT_EQ(dataOffset, 44u);
    EXPECT_EQ(wav.decoder->getCurrentPosition(), 44);
    EXPECT_EQ(wav.decoder->getCurrentCompressedPosition(), 44);
}

TEST(WavDecoder, ReadingStopsAtTheEndOfTheDataChunk) {
    const WavLayout layout = toneLayout(8000, 1, 8, 100);
    Bytes withTrailer = makeWav(layout);
    // A 12-byte LIST chunk after the data: its bytes must not be returned as samples.
    const Bytes trailer = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'a', 'b', 'c', 'd'};
    withTrailer.insert(withTrailer.end(), trailer.begin(), trailer.end());
    OpenWav wav(withTrailer);
    EXPECT_EQ(decodeAll(wav.decoder.get()).pcm, layout.samples);
    unsigned char byte;
    // Once the data is used up, even a one-byte read returns nothing.
    EXPECT_EQ(wav.decoder->readAudioData(&byte, 1), 0);
}

TEST(WavDecoder, ReadStartingInTheHeaderSkipsToTheData) {
    const WavLayout layout = toneLayout(8000, 1, 8, 64);
    OpenWav wav(makeWav(layout));
    // Byte 3 lies inside the RIFF header; the read still returns the first 16 sample bytes.
    wav.source->seek(3, false);
    Bytes first(16);
    ASSERT_EQ(wav.decoder->readAudioData(first.data(), 16), 16);
    EXPECT_EQ(first, Bytes(layout.samples.begin(), layout.samples.begin() + 16));
}

TEST(WavDecoder, ReadStartingBeyondTheDataGivesNothing) {
    ScratchDir scratch;
    const Bytes file = makeWav(toneLayout(8000, 1, 8, 64));
    Held<IDataSource> source(newFileSource(scratch.file("a.wav", file)));
    Held<IAudioDecoder> decoder(velvox::getWavDecoderFactory()->CreateAudioDecoder(source.get()));
    ASSERT_TRUE(decoder->isValid());
    // A file source can stand beyond the end of its file.
    ASSERT_TRUE(source->seek(static_cast<int>(file.size()) + 100, false));
    unsigned char output[8];
    EXPECT_EQ(decoder->readAudioData(output, 8), 0);
}

TEST(WavDecoder, NegativeReadSizeReadsNothing) {
    OpenWav wav(makeWav(toneLayout(8000, 1, 8, 64)));
    unsigned char output[8];
    // A negative size returns 0 and leaves the stream at the data start.
    EXPECT_EQ(wav.decoder->readAudioData(output, -8), 0);
    EXPECT_EQ(wav.decoder->getCurrentPosition(), 44);
}

// ---------------------------------------------------------------------------
// The chunk walk.

TEST(WavDecoder, ChunkWithoutItsPadByteIsStillFound) {
    // A 5-byte chunk has an odd size. Whether it stands before fmt or before data, the data must
    // still be found at the offset makeWav reports.
    for (bool beforeFormat : {true, false}) {
        SCOPED_TRACE(beforeFormat ? "before fmt" : "before data");
        WavLayout layout = toneLayout(8000, 1, 8, 64);
        (beforeFormat ? layout.chunksBeforeFormat : layout.chunksBeforeData).push_back({"JUNK", Bytes(5, 0)});
        size_t dataOffset = 0;
        OpenWav wav(makeWav(layout, &dataOffset));
        ASSERT_TRUE(wav.decoder->isValid());
        EXPECT_EQ(wav.decoder->getCurrentPosition(), static_cast<int>(dataOffset));
        EXPECT_EQ(decodeAll(wav.decoder.get()).pcm, layout.samples);
    }
}

TEST(WavDecoder, DataSpeltInsideTheSamplesIsNotTakenForTheHeader) {
    // The real "data" tag stands off the 4-byte grid, and the samples hold
    // the same four characters on it: the walk takes the real one.
    WavLayout layout = toneLayout(8000, 1, 8, 0);
    layout.chunksBeforeData.push_back({"JUNK", Bytes(2, 0)});
    layout.samples = Bytes(64, 0x80);
    size_t dataOffset = 0;
    // Built once only to learn dataOffset; the second build has the same sizes, so the offset
    // holds.
    makeWav(layout, &dataOffset);
    // The next 4-byte boundary past the real data start, plus 8. For example, a dataOffset of 54
    // rounds up to 56, putting the fake tag at 64, byte 10 of the samples.
    const size_t fakeTag = (dataOffset + 3) / 4 * 4 + 8;
    // A fake chunk header, "data" with size 8, written into the samples.
    std::memcpy(&layout.samples[fakeTag - dataOffset], "data\x08\x00\x00\x00", 8);
    OpenWav wav(makeWav(layout));
    ASSERT_TRUE(wav.decoder->isValid());
    EXPECT_EQ(wav.decoder->getCurrentPosition(), static_cast<int>(dataOffset));
    EXPECT_EQ(decodeAll(wav.decoder.get()).pcm, layout.samples);
}

// ---------------------------------------------------------------------------
// Positions and times, counted from the start of the file.

TEST(WavDecoder, TimesCountTheHeader) {
    // 44.1 kHz 16-bit stereo: 176400 bytes a second, data at 44.
    const WavLayout layout = toneLayout(44100, 2, 16, 44100);
    const Bytes file = makeWav(layout);
    OpenWav wav(file);
    // The current time counts the 44 header bytes: 44 / 176400 s.
    EXPECT_FLOAT_EQ(wav.decoder->getCurrentTime(), static_cast<float>(44.0 / 176400.0));
    EXPECT_FLOAT_EQ(wav.decoder->getTotalTime(), static_cast<float>(file.size() / 176400.0));
    EXPECT_EQ(wav.decoder->getTotalSize(), static_cast<int>(file.size()));
    EXPECT_EQ(wav.decoder->getCompressedSize(), static_cast<int>(file.size()));
}

// One move applied to a fresh decoder, with the position it must end at.
struct MoveCase {
    const char* name;
    int start;  // stream position before the move
    enum Kind { Position, Time } kind;
    double amount;  // bytes or seconds
    bool relative;
    int expected;  // stream position after
};

// 44.1 kHz 16-bit stereo, data at 44, 2 s of samples: the data ends at 352844.
constexpr int kEnd = 44 + 352800;
// Positions are rounded down to a 4-byte frame of the data. For example, 5001 is 4957 bytes into
// the data, rounded to 4956, which is 5000 in the file. One second is 176400 bytes counted from
// byte 0 of the file.
const MoveCase kMoveCases[] = {
    {"time 1 s lands at byte 176400 of the file", 1000, MoveCase::Time, 1.0, false, 176400},
    {"time 0 lands at the data start", 1000, MoveCase::Time, 0.0, false, 44},
    {"position 0 lands at the data start", 1000, MoveCase::Position, 0, false, 44},
    {"position inside the data", 0, MoveCase::Position, 5001, false, 5000},
    {"position beyond the data stops at its end", 1000, MoveCase::Position, 1e9, false, kEnd},
    {"relative position forwards", 1000, MoveCase::Position, 500, true, 1500},
    {"relative position backwards out of the data", 1000, MoveCase::Position, -2000, true, 44},
    {"relative position forwards out of the data", 1000, MoveCase::Position, 400000, true, kEnd},
    {"relative position by INT_MAX", kEnd - 4, MoveCase::Position, INT_MAX, true, kEnd},
    {"relative position by INT_MIN", 1000, MoveCase::Position, INT_MIN, true, 44},
    {"relative time", 1000, MoveCase::Time, 0.5, true, 1000 + 88200},
    {"relative time backwards", 176400, MoveCase::Time, -0.25, true, 176400 - 44100},
    {"time far beyond the end", 1000, MoveCase::Time, 1e12, false, kEnd},
    {"negative time", 1000, MoveCase::Time, -5.0, false, 44},
};

TEST(WavDecoder, MovesAreClampedToTheDataChunk) {
    const WavLayout layout = toneLayout(44100, 2, 16, 88200);
    const Bytes file = makeWav(layout);
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the file, so no move builds on the one before.
        OpenWav wav(file);
        // The start is set through the source, not the decoder, so the decoder first meets it on
        // the move.
        ASSERT_TRUE(wav.source->seek(c.start, false));
        const bool moved = c.kind == MoveCase::Time
                               ? wav.decoder->seek(static_cast<float>(c.amount), c.relative)
                               : wav.decoder->setPosition(static_cast<int>(c.amount), c.relative);
        // A move reports success even when it is clamped.
        EXPECT_TRUE(moved);
        EXPECT_EQ(wav.decoder->getCurrentPosition(), c.expected);
    }
}

TEST(WavDecoder, FractionalSeekLandsOnTheStartOfItsFrame) {
    // 1000 Hz 16-bit mono: 2000 bytes a second, so 22.5 ms is byte 45 of the
    // file, the second byte of a sample: the seek stops at that sample.
    const WavLayout layout = toneLayout(1000, 1, 16, 100);
    OpenWav wav(makeWav(layout));
    ASSERT_TRUE(wav.decoder->seek(0.0225f, false));
    // Byte 45 falls inside the first sample, so the seek stops at 44.
    ASSERT_EQ(wav.decoder->getCurrentPosition(), 44);
    unsigned char output[4];
    ASSERT_EQ(wav.decoder->readAudioData(output, 4), 4);
    EXPECT_EQ(Bytes(output, output + 4), Bytes(layout.samples.begin(), layout.samples.begin() + 4));
}

// ---------------------------------------------------------------------------
// Data sizes that do not fit the file.

TEST(WavDecoder, OversizedDataChunkReadsToTheEndOfTheStream) {
    // Stated sizes from just above the 200 real bytes to past the largest signed 32-bit value.
    const uint32_t statedSizes[] = {1000, 0x7FFFFFF0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (uint32_t stated : statedSizes) {
        SCOPED_TRACE("data size " + std::to_string(stated));
        WavLayout layout = toneLayout(8000, 1, 16, 100);
        layout.dataSize = stated;
        OpenWav wav(makeWav(layout));
        ASSERT_TRUE(wav.decoder->isValid());
        // 100 frames of 16-bit mono are 200 bytes; the odd request size of 77 still returns
        // exactly those.
        EXPECT_EQ(decodeAll(wav.decoder.get(), 77).pcm, layout.samples);

        EXPECT_TRUE(wav.decoder->setPosition(INT_MAX, false));
        // Clamped to the real end of the stream, 44 + 200.
        EXPECT_EQ(wav.decoder->getCurrentPosition(), 44 + 200);
        EXPECT_TRUE(wav.decoder->setPosition(INT_MIN, true));
        EXPECT_EQ(wav.decoder->getCurrentPosition(), 44);
        EXPECT_TRUE(wav.decoder->setPosition(INT_MAX, true));
        EXPECT_EQ(wav.decoder->getCurrentPosition(), 44 + 200);
    }
}

TEST(WavDecoder, TimeQueriesSurviveExtremeRates) {
    // A zero rate and rates at or above the largest signed 32-bit value.
    const uint32_t rates[] = {0, 0x7FFFFFFFu, 0xFFFFFFFFu};
    for (uint32_t rate : rates) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        WavLayout layout = toneLayout(8000, 2, 16, 16);
        layout.sampleRate = rate;
        OpenWav wav(makeWav(layout));
        ASSERT_TRUE(wav.decoder->isValid());
        EXPECT_GE(wav.decoder->getTotalTime(), 0.0f);
        EXPECT_TRUE(wav.decoder->seek(1.0f, false));
        const int position = wav.decoder->getCurrentPosition();
        EXPECT_GE(position, 44);
        // 16 frames of 16-bit stereo are 64 bytes, so the seek must land between 44 and 108.
        EXPECT_LE(position, 44 + 64);
    }
}

// ---------------------------------------------------------------------------
// The factory.

TEST(WavAudioDecoderFactory, MakesADecoderHoldingTheStream) {
    Held<IDataSource> source(newMemorySource(makeWav(toneLayout(8000, 1, 8, 8))));
    // Held by hand rather than in Held, so the test can watch what dropping it does to the source.
    IAudioDecoder* decoder = velvox::getWavDecoderFactory()->CreateAudioDecoder(source.get());
    ASSERT_NE(dynamic_cast<velvox::cWavDecoder*>(decoder), nullptr);
    EXPECT_EQ(decoder->getReferenceCount(), 1);
    // One count from Held and one from the decoder.
    EXPECT_EQ(source->getReferenceCount(), 2);
    EXPECT_TRUE(decoder->drop());
    // Dropping the decoder's only reference gives back its hold on the source.
    EXPECT_EQ(source->getReferenceCount(), 1);
}

}  // namespace
}  // namespace velvox_test
