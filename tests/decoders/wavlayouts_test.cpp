// RIFF/WAVE files as common tools write them: the chunk list is walked by
// its sizes, any chunk may stand before the data, the fmt chunk may be 16, 18
// or 40 bytes long and hold extensible PCM; damaged files that loaded by the
// 4-byte tag search still load.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "decoderfixtures.h"
#include "decoders/cwavaudiodecoderfactory.h"

namespace velvox_test {
namespace {

using velvox::IAudioDecoder;
using velvox::IDataSource;

// Builds the base layout for every case: 301 frames of a 440 Hz tone at 22050 Hz. That makes 301
// sample bytes for 8-bit mono, 602 for 8-bit stereo or 16-bit mono, and 1204 for 16-bit stereo.
WavLayout toneLayout(uint16_t channels, uint16_t bits) {
    WavLayout layout;
    layout.sampleRate = 22050;
    layout.channels = channels;
    layout.bitsPerSample = bits;
    layout.samples = tonePcm(440.0, 22050, channels, bits, 301);  // odd byte count in 8-bit mono
    return layout;
}

// The length comes from std::strlen, so the bytes stop before the first zero byte in the literal
// and never include one.
Bytes text(const char* characters) { return Bytes(characters, characters + std::strlen(characters)); }

// Overwrites four bytes already in the vector, lowest byte first, so offset + 3 must lie inside
// it; 0x1000 becomes 00 10 00 00.
void putUint32(Bytes& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Byte offset of the first chunk after the RIFF header.
constexpr size_t kFirstChunk = 12;

// One row of the table: arrange edits the layout before makeWav writes it, damage edits the
// written bytes, and outcome picks what the loop below demands of the decoder.
struct LayoutCase {
    const char* name;
    uint16_t channels;
    uint16_t bits;
    std::function<void(WavLayout&)> arrange;
    // Changes to the written bytes, for damage no layout field describes.
    std::function<void(Bytes&)> damage;
    // AllSamples demands every sample of the layout back. SamplesInFile demands only the bytes
    // that remain after the data offset. Refused demands an invalid decoder, with nothing else
    // checked.
    enum Outcome { AllSamples, SamplesInFile, Refused } outcome;
};

// Leaves the bytes as written, for rows whose layout fields already say everything.
const std::function<void(Bytes&)> kUndamaged = [](Bytes&) {};

// Marks the fmt chunk with kExtensibleFormat and gives it the extension built from the valid bits,
// a channel mask of 0x4 for mono and 0x3 otherwise, and the sub-format, which defaults to 1.
void extensible(WavLayout& l, uint16_t validBits, uint16_t subFormat = 1) {
    l.audioFormat = kExtensibleFormat;
    l.extraFormatBytes = extensibleFormatExtension(validBits, l.channels == 1 ? 0x4 : 0x3, subFormat);
}

// Every row runs twice in the test below, once from a file and once from memory, with the same
// bytes.
const LayoutCase kCases[] = {
    {"fmt 16, 8-bit mono", 1, 8, [](WavLayout&) {}, kUndamaged, LayoutCase::AllSamples},
    {"fmt 18 (extension size 0), 16-bit stereo", 2, 16, [](WavLayout& l) { l.extraFormatBytes = {0, 0}; },
     kUndamaged, LayoutCase::AllSamples},
    {"fmt 18, 8-bit stereo, LIST of 26 bytes before data", 2, 8,
     [](WavLayout& l) {
         l.extraFormatBytes = {0, 0};
         // Goes between fmt and data; its body comes from text, so it ends at the literal's first
         // zero byte.
         l.chunksBeforeData.push_back({"LIST", text("INFOISFT\x0e\0\0\0Lavf58.76.100\0")});
     },
     kUndamaged, LayoutCase::AllSamples},
    {"fmt 40 extensible PCM, 16-bit stereo", 2, 16, [](WavLayout& l) { extensible(l, 16); }, kUndamaged,
     LayoutCase::AllSamples},
    {"fmt 40 extensible PCM, 8-bit mono", 1, 8, [](WavLayout& l) { extensible(l, 8); }, kUndamaged,
     LayoutCase::AllSamples},
    {"extensible PCM, 12 valid bits in 16", 1, 16, [](WavLayout& l) { extensible(l, 12); }, kUndamaged,
     LayoutCase::AllSamples},
    {"extensible with a float sub-format", 2, 16, [](WavLayout& l) { extensible(l, 16, 3); }, kUndamaged,
     LayoutCase::Refused},
    {"extensible PCM, more valid bits than the container", 2, 16, [](WavLayout& l) { extensible(l, 24); },
     kUndamaged, LayoutCase::Refused},
    {"extensible with a short extension", 2, 16,
     [](WavLayout& l) {
         extensible(l, 16);
         // Keeps only the first 10 bytes of the extension, so the fields after them are absent
         // while the format tag still says extensible.
         l.extraFormatBytes.resize(10);
     },
     kUndamaged, LayoutCase::Refused},
    {"fact, cue, bext and JUNK before data", 2, 16,
     [](WavLayout& l) {
         // Four chunks of even sizes 4, 28, 602 and 30 all stand between fmt and data; the decoder
         // has to step over each by its size.
         l.chunksBeforeData.push_back({"fact", Bytes(4, 7)});
         l.chunksBeforeData.push_back({"cue ", Bytes(28, 0)});
         l.chunksBeforeData.push_back({"bext", Bytes(602, 'b')});
         l.chunksBeforeData.push_back({"JUNK", Bytes(30, 0)});
     },
     kUndamaged, LayoutCase::AllSamples},
    {"odd-sized chunks with their pad bytes", 1, 16,
     [](WavLayout& l) {
         // This row differs from the next one by the true flag, and the rows' names differ by the
         // pad byte. The JUNK of 3 bytes stands before fmt, and the LIST body, cut by text, is odd
         // as well.
         l.chunksBeforeFormat.push_back({"JUNK", Bytes(3, 0), true});
         l.chunksBeforeData.push_back({"LIST", text("INFOINAM\x05\0\0\0tone\0"), true});
     },
     kUndamaged, LayoutCase::AllSamples},
    {"odd-sized chunk without its pad byte", 1, 16,
     [](WavLayout& l) { l.chunksBeforeData.push_back({"LIST", Bytes(7, 'x')}); }, kUndamaged,
     LayoutCase::AllSamples},
    {"data before fmt", 2, 8, [](WavLayout& l) { l.dataBeforeFormat = true; }, kUndamaged, LayoutCase::AllSamples},
    {"chunks after the data", 1, 8,
     [](WavLayout& l) { l.chunksAfterData.push_back({"LIST", text("INFOICMT\x04\0\0\0abc\0")}); }, kUndamaged,
     LayoutCase::AllSamples},
    {"\"data\" spelt in the samples on the 4-byte grid", 2, 16,
     [](WavLayout& l) {
         // The 2-byte JUNK body plus its 8-byte header moves the data chunk 10 bytes further into
         // the file.
         l.chunksBeforeData.push_back({"JUNK", Bytes(2, 0)});
         // Each step writes 8 bytes and the next step overwrites the last 4. So 1204 bytes of
         // 16-bit stereo become "data" 300 times followed by the size 16, and the decoder must
         // hand these back as samples rather than read them as a chunk.
         for (size_t i = 0; i + 8 <= l.samples.size(); i += 4) std::memcpy(&l.samples[i], "data\x10\0\0\0", 8);
     },
     kUndamaged, LayoutCase::AllSamples},
    {"data chunk cut short", 2, 16, [](WavLayout&) {}, [](Bytes& b) { b.resize(b.size() - 301); },
     LayoutCase::SamplesInFile},
    {"data size 0xFFFFFFFF (streamed)", 2, 16, [](WavLayout& l) { l.dataSize = 0xFFFFFFFFu; }, kUndamaged,
     LayoutCase::AllSamples},
    // Damaged sizes that the tag search has always read past.
    {"RIFF size larger than the file", 1, 16, [](WavLayout& l) { l.riffSize = 0x7FFFFFF0u; }, kUndamaged,
     LayoutCase::AllSamples},
    {"chunk before fmt with a size beyond the file", 2, 16,
     [](WavLayout& l) { l.chunksBeforeFormat.push_back({"JUNK", Bytes(8, 0)}); },
     [](Bytes& b) { putUint32(b, kFirstChunk + 4, 0x7FFFFFF0u); }, LayoutCase::AllSamples},
    {"fmt size too large", 1, 8, [](WavLayout&) {}, [](Bytes& b) { putUint32(b, kFirstChunk + 4, 0x1000); },
     LayoutCase::AllSamples},
    {"chunk before data whose size points into the samples", 2, 16,
     [](WavLayout& l) { l.chunksBeforeData.push_back({"LIST", Bytes(12, 'x')}); },
     [](Bytes& b) { putUint32(b, 36 + 4, 60); }, LayoutCase::AllSamples},
    {"chunk tag of control bytes before data", 1, 16,
     [](WavLayout& l) { l.chunksBeforeData.push_back({"\x01\x02\x03\x04", Bytes(8, 0)}); }, kUndamaged,
     LayoutCase::AllSamples},
};

// For each row: build, write, damage, then decode from both kinds of source and compare against
// the layout's samples.
TEST(WavLayouts, FilesAsToolsWriteThem) {
    ScratchDir scratch;
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.name);
        WavLayout layout = toneLayout(c.channels, c.bits);
        // Edits made here reach makeWav and also the expected samples, since the comparison reads
        // layout.samples.
        c.arrange(layout);
        size_t dataOffset = 0;
        // dataOffset receives the byte offset of the first sample in the written file.
        Bytes file = makeWav(layout, &dataOffset);
        // Damage comes after makeWav, so dataOffset and layout still describe the undamaged file.
        c.damage(file);
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(fromFile ? "file source" : "memory source");
            Held<IDataSource> source(fromFile ? newFileSource(scratch.file("layout.wav", file))
                                              : newMemorySource(file));
            Held<IAudioDecoder> decoder(velvox::getWavDecoderFactory()->CreateAudioDecoder(source.get()));
            // A refused layout only needs isValid to be false; continue moves on to the next
            // source.
            if (c.outcome == LayoutCase::Refused) {
                EXPECT_FALSE(decoder->isValid());
                continue;
            }
            // ASSERT returns from the whole test, so a layout that fails to load here stops every
            // later row as well.
            ASSERT_TRUE(decoder->isValid());
            EXPECT_EQ(decoder->getFrequency(), 22050);
            EXPECT_EQ(decoder->getFormat(), c.channels == 1 ? (c.bits == 8 ? velvox::Mono8 : velvox::Mono16)
                                                            : (c.bits == 8 ? velvox::Stereo8 : velvox::Stereo16));
            // Right after opening, the position must equal the byte offset of the first sample in
            // the file, for damaged rows too.
            EXPECT_EQ(decoder->getCurrentPosition(), static_cast<int>(dataOffset));
            const Bytes decoded = decodeAll(decoder.get(), 1000).pcm;
            if (c.outcome == LayoutCase::AllSamples) {
                EXPECT_EQ(decoded, layout.samples);
            } else {
                // Every byte after the data offset is expected. With 16-bit stereo cut by 301,
                // 1204 - 301 = 903 bytes remain, not a whole number of 4-byte frames, and all 903
                // must come back.
                const size_t inFile = file.size() - dataOffset;
                EXPECT_EQ(decoded, Bytes(layout.samples.begin(), layout.samples.begin() + inFile));
            }
        }
    }
}

}  // namespace
}  // namespace velvox_test
