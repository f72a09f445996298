/*
 * Feeds damaged, truncated and foreign byte streams to the WAV and Ogg decoder factories and
 * checks that each decoder stays well behaved. Each case pairs bytes with an Expectation. runCases
 * builds a decoder over a memory source and again over a file written into a scratch folder, and
 * checkDecoder queries times, sizes and positions, decodes to the end, then rewinds, seeks and
 * decodes again. WAV cases alter one field of a small well-formed layout or cut the file short,
 * while Ogg cases cut or corrupt an encoded stream at page offsets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "decoderfixtures.h"
#include "decoders/coggaudiodecoderfactory.h"
#include "decoders/cwavaudiodecoderfactory.h"
#include "support/oggfixture.h"

namespace velvox_test {
namespace {

using velvox::IAudioDecoder;
using velvox::IAudioDecoderFactory;
using velvox::IDataSource;

// What a damaged or foreign input may give: an invalid decoder, or a valid
// one whose reads end, deliver no more than the stream can hold and, where
// the samples are known, exactly those.
struct Expectation {
    std::optional<bool> valid;   // unset: either is acceptable
    std::optional<Bytes> pcm;    // exact samples of a valid decoder
    size_t minPcm = 0;           // bounds of what a valid decoder delivers
    size_t maxPcm = 0;
};

// Only validity is checked here: checkDecoder returns right after confirming that an invalid
// decoder yields no samples, so the zero bounds are never compared.
Expectation invalid() { return {false, std::nullopt, 0, 0}; }
// Requires a valid decoder and pins both bounds to the exact size, so the byte comparison is the
// only test that can still fail.
Expectation exactly(const Bytes& pcm) { return {true, pcm, pcm.size(), pcm.size()}; }
// Validity defaults to unset, so either outcome passes. For example, atMost(0) accepts an invalid
// decoder or a valid one that delivers nothing.
Expectation atMost(size_t maxPcm, std::optional<bool> valid = std::nullopt, size_t minPcm = 0) {
    return {valid, std::nullopt, minPcm, maxPcm};
}

// The factory is borrowed for the run, and name only labels the trace.
struct BadInputCase {
    std::string name;
    IAudioDecoderFactory* factory;
    Bytes bytes;
    Expectation expected;
};

// A failed ASSERT returns from this helper, so a null decoder or wrong validity skips the
// remaining checks for that source.
void checkDecoder(IAudioDecoder* decoder, const Expectation& expected) {
    ASSERT_NE(decoder, nullptr);
    if (expected.valid) {
        ASSERT_EQ(decoder->isValid(), *expected.valid);
    }
    // Every query answers, whatever the stream claims about itself.
    for (float time : {decoder->getTotalTime(), decoder->getCurrentTime()}) EXPECT_TRUE(std::isfinite(time));
    EXPECT_GE(decoder->getTotalSize(), 0);
    EXPECT_GE(decoder->getCompressedSize(), 0);
    EXPECT_GE(decoder->getCurrentPosition(), 0);
    EXPECT_GE(decoder->getCurrentCompressedPosition(), 0);
    // An invalid decoder is never read by the engine, but must still be safe.
    const DecodeResult decoded = decodeAll(decoder, 4096);
    if (!decoder->isValid()) {
        EXPECT_TRUE(decoded.pcm.empty());
        return;
    }
    // The first decode starts at the stream's opening position, so its total must fall between the
    // case's bounds.
    EXPECT_GE(decoded.pcm.size(), expected.minPcm);
    EXPECT_LE(decoded.pcm.size(), expected.maxPcm);
    if (expected.pcm) {
        EXPECT_EQ(decoded.pcm, *expected.pcm);
    }
    // Moving after the end must keep working too.
    decoder->setPosition(0, false);
    decoder->seek(0.5f, true);
    EXPECT_LE(decodeAll(decoder, 4096).pcm.size(), expected.maxPcm);
}

// Runs every case over a memory source and over a file source.
void runCases(const std::vector<BadInputCase>& cases) {
    // One scratch folder for the whole run. File names carry the case index so each case writes
    // its own file.
    ScratchDir scratch;
    for (size_t i = 0; i < cases.size(); ++i) {
        const BadInputCase& c = cases[i];
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("memory source");
            // The source is declared before the decoder, so the decoder is destroyed first while
            // the source it reads from still exists.
            Held<IDataSource> source(newMemorySource(c.bytes));
            Held<IAudioDecoder> decoder(c.factory->CreateAudioDecoder(source.get()));
            checkDecoder(decoder.get(), c.expected);
        }
        {
            SCOPED_TRACE("file source");
            Held<IDataSource> source(newFileSource(scratch.file("case" + std::to_string(i), c.bytes)));
            Held<IAudioDecoder> decoder(c.factory->CreateAudioDecoder(source.get()));
            checkDecoder(decoder.get(), c.expected);
        }
    }
}

// std::mt19937 gives the same sequence for a seed on every platform, so each case sees the same
// bytes on every run. Only the low byte of each draw is kept.
Bytes randomBytes(size_t size, unsigned int seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(generator());
    return bytes;
}

// Writes value little-endian: 0x7FFFFFFF becomes FF FF FF 7F. The caller must keep offset + 4
// within bytes.
void putUint32(Bytes& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// ---------------------------------------------------------------------------

WavLayout smallWav() {
    // Holds 64 stereo 16-bit frames, that is 256 sample bytes, placed after the 44-byte header
    // that the cut cases below count on.
    WavLayout layout;
    layout.sampleRate = 8000;
    layout.channels = 2;
    layout.bitsPerSample = 16;
    layout.samples = tonePcm(440.0, 8000, 2, 16, 64);
    return layout;
}

// Each resulting file differs from the good one only in the field the lambda sets.
template <class Change>
Bytes wavWith(Change change) {
    WavLayout layout = smallWav();
    change(layout);
    return makeWav(layout);
}

TEST(BadInput, WavDecoder) {
    IAudioDecoderFactory* wav = velvox::getWavDecoderFactory();
    const WavLayout good = smallWav();
    const Bytes goodFile = makeWav(good);
    // The cases pin boundaries: a RIFF size of 43 is refused and 44 accepted, and an fmt size of
    // 15 is refused and 16 accepted. A data size larger than the file, even one that reads
    // negative or sits near 2^31, still yields exactly the samples present. Offset 12 holds the
    // fmt tag and offset 36 the data tag.
    std::vector<BadInputCase> cases = {
        {"empty", wav, {}, invalid()},
        {"random bytes", wav, randomBytes(1000, 1), invalid()},
        {"random bytes after a RIFF header", wav,
         [] {
             Bytes bytes = randomBytes(1000, 2);
             // Only the first twelve bytes form a header and the rest is noise, so any outcome
             // passes as long as no more than the input's size comes out.
             std::copy_n("RIFF\xf0\x03\x00\x00WAVE", 12, bytes.begin());
             return bytes;
         }(),
         atMost(1000)},
        {"RIFF size 43", wav, wavWith([](WavLayout& l) { l.riffSize = 43; }), invalid()},
        {"RIFF size 44 is enough", wav, wavWith([](WavLayout& l) { l.riffSize = 44; }), exactly(good.samples)},
        {"RIFF size negative", wav, wavWith([](WavLayout& l) { l.riffSize = 0x80000000u; }), invalid()},
        {"not WAVE", wav, [&] { Bytes b = goodFile; std::copy_n("AVI ", 4, b.begin() + 8); return b; }(), invalid()},
        {"fmt size 15", wav, wavWith([](WavLayout& l) { l.formatSize = 15; }), invalid()},
        {"fmt size 16 is enough", wav, wavWith([](WavLayout& l) { l.formatSize = 16; }), exactly(good.samples)},
        {"compressed format (IEEE float)", wav, wavWith([](WavLayout& l) { l.audioFormat = 3; }), invalid()},
        {"compressed format (IMA ADPCM)", wav, wavWith([](WavLayout& l) { l.audioFormat = 0x11; }), invalid()},
        {"no channels", wav, wavWith([](WavLayout& l) { l.channels = 0; }), invalid()},
        {"three channels", wav, wavWith([](WavLayout& l) { l.channels = 3; }), invalid()},
        {"24 bits", wav, wavWith([](WavLayout& l) { l.bitsPerSample = 24; }), invalid()},
        {"32 bits", wav, wavWith([](WavLayout& l) { l.bitsPerSample = 32; }), invalid()},
        {"0 bits", wav, wavWith([](WavLayout& l) { l.bitsPerSample = 0; }), invalid()},
        {"no fmt chunk", wav, [&] { Bytes b = goodFile; std::copy_n("xxxx", 4, b.begin() + 12); return b; }(),
         invalid()},
        {"no data chunk", wav, [&] { Bytes b = goodFile; std::copy_n("xxxx", 4, b.begin() + 36); return b; }(),
         invalid()},
        {"\"data\" tag in the last 4 bytes", wav, Bytes(goodFile.begin(), goodFile.begin() + 40), invalid()},
        {"data size cut short", wav, Bytes(goodFile.begin(), goodFile.begin() + 42), invalid()},
        {"data chunk longer than the file", wav, wavWith([](WavLayout& l) { l.dataSize = 100000; }),
         exactly(good.samples)},
        {"data size that reads negative", wav, wavWith([](WavLayout& l) { l.dataSize = 0xFFFFFFF0u; }),
         exactly(good.samples)},
        {"data size near 2^31", wav, wavWith([](WavLayout& l) { l.dataSize = 0x7FFFFFFFu - 20; }),
         exactly(good.samples)},
        {"an Ogg stream", wav, encodeOgg({}), invalid()},
    };
    // Every header cut short: the fmt fields, then the data tag and size, and
    // once the header is whole, the samples that made it.
    for (size_t length = 1; length < goodFile.size(); length += (length < 48 ? 1 : 37)) {
        // The length grows by 1 up to 47, then by 37: 48, 85, 122 and so on, stopping below the
        // full size.
        const Bytes cut(goodFile.begin(), goodFile.begin() + length);
        // Under 44 bytes no header is whole. From 44 on, the samples that fit are expected
        // exactly: length 85 gives the first 41 sample bytes, and 44 to 47 need a valid decoder
        // with few or no samples.
        const Expectation expected =
            length < 44 ? invalid() : exactly(Bytes(good.samples.begin(), good.samples.begin() + (length - 44)));
        cases.push_back({"cut after " + std::to_string(length) + " bytes", wav, cut, expected});
    }
    runCases(cases);
}

// ---------------------------------------------------------------------------

TEST(BadInput, OggDecoder) {
    IAudioDecoderFactory* ogg = velvox::getOggDecoderFactory();
    const OggLink link{2, 22050, 1.0, {440.0, 880.0}, 0.5};
    const Bytes good = encodeOgg(link);
    // 88200 bytes, the upper bound for every valid case below.
    const size_t fullPcm = 22050 * 2 * 2;
    const std::vector<size_t> pages = oggPageOffsets(good);
    // More than eight pages guarantee that the middle page and the page two after it lie beyond
    // the three header pages.
    ASSERT_GT(pages.size(), 8u);
    // The identification header has a page to itself; the comment and setup
    // headers fill the next; audio begins on the third.
    const size_t firstAudioPage = pages[2];
    const size_t middlePage = pages[pages.size() / 2];

    const std::vector<BadInputCase> cases = {
        {"empty", ogg, {}, invalid()},
        {"random bytes", ogg, randomBytes(5000, 3), invalid()},
        {"a WAV file", ogg, makeWav(smallWav()), invalid()},
        {"capture pattern only", ogg, {'O', 'g', 'g', 'S'}, invalid()},
        {"identification header cut short", ogg, Bytes(good.begin(), good.begin() + 40), invalid()},
        {"setup header cut short", ogg, Bytes(good.begin(), good.begin() + firstAudioPage - 100), invalid()},
        {"cut after its headers", ogg, Bytes(good.begin(), good.begin() + firstAudioPage), atMost(0)},
        {"cut inside an audio page", ogg, Bytes(good.begin(), good.begin() + middlePage + 40),
         atMost(fullPcm, true, 1)},
        {"corrupted page in the middle", ogg,
         [&] {
             Bytes b = good;
             // Flips 30 bytes inside the middle page. The decoder must stay valid and still
             // deliver at least a quarter of the full output.
             for (size_t i = middlePage + 30; i < middlePage + 60; ++i) b[i] ^= 0x5A;
             return b;
         }(),
         atMost(fullPcm, true, fullPcm / 4)},
        {"random bytes in place of the middle pages", ogg,
         [&] {
             Bytes b = good;
             // The noise has the same length as the pages it replaces, so every later page keeps
             // its offset.
             const Bytes noise = randomBytes(pages[pages.size() / 2 + 2] - middlePage, 4);
             std::copy(noise.begin(), noise.end(), b.begin() + middlePage);
             return b;
         }(),
         atMost(fullPcm, true, fullPcm / 4)},
        {"granule position of the last page far too large", ogg,
         [&] {
             Bytes b = good;
             // The 64-bit little-endian granule position starts at byte 6 of an Ogg page header.
             // These two words set it just below the largest signed 64-bit value, yet output must
             // not exceed fullPcm.
             putUint32(b, pages.back() + 6, 0xFFFFFFF0u);
             putUint32(b, pages.back() + 10, 0x7FFFFFFFu);
             return b;
         }(),
         atMost(fullPcm)},
    };
    runCases(cases);
}

// A name that is no file gives an invalid source; a decoder made over it
// anyway is invalid too.
TEST(BadInput, DecodersOverSourcesThatAreNoFiles) {
    ScratchDir scratch;
    // A directory and a name that does not exist, tried with both factories.
    const std::string names[] = {scratch.path(), scratch.path() + "/missing.wav"};
    for (IAudioDecoderFactory* factory : {velvox::getWavDecoderFactory(), velvox::getOggDecoderFactory()}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            Held<IDataSource> source(newFileSource(name));
            EXPECT_FALSE(source->isValid());
            Held<IAudioDecoder> decoder(factory->CreateAudioDecoder(source.get()));
            checkDecoder(decoder.get(), invalid());
        }
    }
}

}  // namespace
}  // namespace velvox_test
