// Loop sections from the file: Ogg Vorbis comments and the WAV "smpl" chunk,
// with malformed ones refused; and the built-in decoders' frame-exact moves
// that a loop wrap relies on.
#include <gtest/gtest.h>

#include <cstring>

#include "decoders/audiodecoderframes.h"
#include "decoders/decoderfixtures.h"
#include "decoders/looppoints.h"
#include "decoders/oggdecoder.h"
#include "decoders/wavdecoder.h"
#include "velvox/memoryoverride.h"
#include "support/oggfixture.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

using velvox_test::Bytes;
using velvox_test::Held;

// Each row feeds comments to loopFromComments for a 1000-frame sound. A loop is accepted only if
// its start is inside the sound, its end is after the start and its end is at most the total; end
// equal to the total is allowed. When LOOPLENGTH is present it decides the end (start plus length)
// over LOOPEND, even when its value is bad. Values must be whole, non-negative decimal numbers
// that fit, with nothing after them.
TEST(LoopPoints, VorbisCommentsGiveTheLoopOrNothing) {
    constexpr int64_t kTotal = 1000;
    const struct {
        const char* name;
        std::vector<std::string> comments;
        bool loops;
        int64_t start, end;
    } cases[] = {
        {"start and length", {"LOOPSTART=100", "LOOPLENGTH=300"}, true, 100, 400},
        {"start and end", {"LOOPSTART=100", "LOOPEND=400"}, true, 100, 400},
        {"names in any case", {"loopstart=10", "LoopLength=20"}, true, 10, 30},
        {"among other comments", {"TITLE=Theme", "LOOPSTART=0", "ARTIST=x", "LOOPEND=1000"}, true, 0, 1000},
        {"length wins over end", {"LOOPSTART=100", "LOOPLENGTH=50", "LOOPEND=900"}, true, 100, 150},
        {"start only", {"LOOPSTART=100"}, false, 0, 0},
        {"end only", {"LOOPEND=100"}, false, 0, 0},
        {"start beyond the end", {"LOOPSTART=1000", "LOOPLENGTH=10"}, false, 0, 0},
        {"loop past the end", {"LOOPSTART=900", "LOOPLENGTH=101"}, false, 0, 0},
        {"end before start", {"LOOPSTART=500", "LOOPEND=400"}, false, 0, 0},
        {"end equal to start", {"LOOPSTART=500", "LOOPEND=500"}, false, 0, 0},
        {"length 0", {"LOOPSTART=100", "LOOPLENGTH=0"}, false, 0, 0},
        {"negative start", {"LOOPSTART=-1", "LOOPLENGTH=10"}, false, 0, 0},
        {"not a number", {"LOOPSTART=abc", "LOOPLENGTH=10"}, false, 0, 0},
        {"a fraction", {"LOOPSTART=1.5", "LOOPLENGTH=10"}, false, 0, 0},
        {"trailing text", {"LOOPSTART=100", "LOOPLENGTH=10 frames"}, false, 0, 0},
        {"bad length, good end", {"LOOPSTART=100", "LOOPLENGTH=x", "LOOPEND=200"}, false, 0, 0},
        {"empty value", {"LOOPSTART=", "LOOPLENGTH=10"}, false, 0, 0},
        {"huge number", {"LOOPSTART=99999999999999999999", "LOOPLENGTH=10"}, false, 0, 0},
        {"name without =", {"LOOPSTART100", "LOOPLENGTH=10"}, false, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // -7 is a value no row can produce, so it shows whether a refused parse wrote to loop.
        LoopFrames loop{-7, -7};
        EXPECT_EQ(loopFromComments(row.comments, kTotal, loop), row.loops);
        if (row.loops) {
            EXPECT_EQ(loop.start, row.start);
            EXPECT_EQ(loop.end, row.end);
        } else {
            EXPECT_EQ(loop.start, -7) << "a refused loop leaves the result alone";
        }
    }
}

// The bytes come by value so the caller's vector stays whole; resize keeps only the first size
// bytes.
Bytes cutShort(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The smpl record holds an inclusive last frame, which becomes an exclusive end:
// samplerChunkBody(100, 399) gives 100 to 400. A last frame of 1000 on a 1000-frame sound would
// end at 1001 and is refused. The body cut to 40 bytes still holds a loop count but not the loop
// record it promises.
TEST(LoopPoints, SamplerChunkGivesItsFirstLoopWithAnInclusiveEnd) {
    constexpr int64_t kTotal = 1000;
    const struct {
        const char* name;
        Bytes body;
        bool loops;
        int64_t start, end;
    } cases[] = {
        {"a loop", velvox_test::samplerChunkBody(100, 399), true, 100, 400},
        {"up to the last frame", velvox_test::samplerChunkBody(0, 999), true, 0, 1000},
        {"end past the last frame", velvox_test::samplerChunkBody(0, 1000), false, 0, 0},
        {"end before start", velvox_test::samplerChunkBody(500, 400), false, 0, 0},
        {"start beyond the end", velvox_test::samplerChunkBody(1200, 1300), false, 0, 0},
        {"no loop", velvox_test::samplerChunkBody(0, 0, 0), false, 0, 0},
        {"a loop count without its record", cutShort(velvox_test::samplerChunkBody(1, 2), 40), false, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Unlike the comment test, refused rows here are not checked for leaving loop untouched.
        LoopFrames loop;
        EXPECT_EQ(loopFromSamplerChunk(row.body.data(), row.body.size(), kTotal, loop), row.loops);
        if (row.loops) {
            EXPECT_EQ(loop.start, row.start);
            EXPECT_EQ(loop.end, row.end);
        }
    }
}

// 16-bit mono samples numbered by their frame, so a read shows where it is.
Bytes numberedSamples(int frames) {
    // Sample i holds the value i, so a 2-byte read after a move to frame f reads f, as long as
    // frames stays below 32768.
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(i);
    return velvox_test::pcm16(samples);
}

TEST(LoopPoints, WavDecoderReadsTheSamplerChunkBeforeOrAfterTheData) {
    // Both placements are tried so smpl must be found before or after the data chunk; the LIST
    // chunk after the data keeps smpl from always being last.
    for (bool afterData : {false, true}) {
        SCOPED_TRACE(afterData ? "after the data" : "before the data");
        velvox_test::WavLayout layout;
        layout.samples = numberedSamples(1000);
        const velvox_test::WavChunk sampler{"smpl", velvox_test::samplerChunkBody(250, 749)};
        (afterData ? layout.chunksAfterData : layout.chunksBeforeData).push_back(sampler);
        layout.chunksAfterData.push_back({"LIST", Bytes(10, 'x')});
        Held<IDataSource> source(velvox_test::newMemorySource(velvox_test::makeWav(layout)));
        // Built directly rather than through a factory, so fileLoop and the frame calls can be
        // reached.
        Held<cWavDecoder> decoder(VX_NEW("velvox::test") cWavDecoder(source.get()));
        ASSERT_TRUE(decoder->isValid());
        LoopFrames loop;
        ASSERT_TRUE(decoder->fileLoop(loop));
        EXPECT_EQ(loop.start, 250);
        EXPECT_EQ(loop.end, 750);
        EXPECT_EQ(decoder->totalFrames(), 1000);
        EXPECT_EQ(decoder->currentFrame(), 0) << "opening leaves the decoder at the first sample";

        // 749 is the last frame inside the loop, the one played just before a wrap back to 250.
        ASSERT_TRUE(decoder->seekFrame(749));
        EXPECT_EQ(decoder->currentFrame(), 749);
        int16_t sample = 0;
        // Two bytes are one mono 16-bit frame, so this reads exactly the sample numbered 749.
        ASSERT_EQ(decoder->readAudioData(&sample, 2), 2);
        EXPECT_EQ(sample, 749);
        // Turning frame 250 into a time and back must give 250 again, or a wrap worked out by time
        // would drift.
        EXPECT_EQ(decoder->frameAtTime(decoder->timeOfFrame(250)), 250);
    }
}

TEST(LoopPoints, WavWithoutOrWithABrokenSamplerChunkHasNoLoop) {
    // A last frame before the first and a body with no loop each leave fileLoop false, while the
    // file itself still opens.
    for (const Bytes& body : {velvox_test::samplerChunkBody(800, 100), velvox_test::samplerChunkBody(0, 0, 0)}) {
        velvox_test::WavLayout layout;
        layout.samples = numberedSamples(1000);
        layout.chunksAfterData.push_back({"smpl", body});
        Held<IDataSource> source(velvox_test::newMemorySource(velvox_test::makeWav(layout)));
        Held<cWavDecoder> decoder(VX_NEW("velvox::test") cWavDecoder(source.get()));
        ASSERT_TRUE(decoder->isValid());
        LoopFrames loop;
        EXPECT_FALSE(decoder->fileLoop(loop));
    }
}

TEST(LoopPoints, OggDecoderReadsItsCommentsAndMovesToExactFrames) {
    velvox_test::OggLink link;
    link.seconds = 0.5;
    link.frequencies = {523.0};
    // 4410 plus 8820 gives an exclusive end of 13230, inside the 22050 frames of this half second.
    link.comments = {"TITLE=loop test", "LOOPSTART=4410", "LOOPLENGTH=8820"};
    Held<IDataSource> source(velvox_test::newMemorySource(velvox_test::encodeOgg(link)));
    Held<cOggDecoder> decoder(VX_NEW("velvox::test") cOggDecoder(source.get()));
    ASSERT_TRUE(decoder->isValid());
    LoopFrames loop;
    ASSERT_TRUE(decoder->fileLoop(loop));
    EXPECT_EQ(loop.start, 4410);
    EXPECT_EQ(loop.end, 13230);
    EXPECT_EQ(decoder->totalFrames(), 22050);

    // A full decode is the reference: 22050 mono frames of 2 bytes each.
    const velvox_test::DecodeResult whole = velvox_test::decodeAll(decoder.get());
    ASSERT_EQ(whole.pcm.size(), 22050u * 2);
    // After a move, the next samples are those a straight decode gave there.
    for (int64_t frame : {4410, 13229, 1, 17000}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(decoder->seekFrame(frame));
        EXPECT_EQ(decoder->currentFrame(), frame);
        int16_t samples[64];
        // sizeof(samples) is 128 bytes, 64 mono frames; a short read stops the case here, before
        // the compare.
        ASSERT_EQ(decoder->readAudioData(samples, sizeof(samples)), static_cast<int>(sizeof(samples)));
        EXPECT_EQ(std::memcmp(samples, &whole.pcm[frame * 2], sizeof(samples)), 0);
    }
}

}  // namespace
}  // namespace velvox
