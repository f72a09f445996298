/*
 * Tests the raw PCM decoder that the raw factory builds over a data source: it passes bytes
 * through unchanged and derives time from frequency and format. Each case wraps patterned bytes in
 * a memory source through OpenRaw. It then checks the reported format, sizes and times, seeks by
 * time and by byte position, the factory's defaults, and what happens with no source. Some cases
 * move the source directly, so the decoder's position is read back from the stream itself.
 */
#include <gtest/gtest.h>

#include <climits>

#include "decoderfixtures.h"
#include "decoders/crawaudiodecoderfactory.h"
#include "decoders/rawdecoder.h"

namespace velvox_test {
namespace {

using velvox::AudioFormat;
using velvox::IAudioDecoder;
using velvox::IDataSource;

Bytes countingBytes(size_t size) {
    Bytes bytes(size);
    // Byte i is (i*7+3) modulo 256, giving 3, 10, 17 and so on, so a dropped, repeated or shifted
    // byte changes the compared data.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}

// Members are initialised in declaration order, so source exists before the decoder is created on
// it.
struct OpenRaw {
    OpenRaw(const Bytes& pcm, unsigned int frequency, AudioFormat format)
        : source(newMemorySource(pcm)),
          decoder(velvox::getRawDecoderFactory()->CreateAudioDecoder(source.get(), frequency, format)) {}
    Held<IDataSource> source;
    Held<IAudioDecoder> decoder;
};

TEST(RawDecoder, DeliversTheBytesAsTheyAre) {
    const Bytes pcm = countingBytes(1001);  // not a whole number of 16-bit frames
    OpenRaw raw(pcm, 44100, velvox::Stereo16);
    EXPECT_TRUE(raw.decoder->isValid());
    EXPECT_TRUE(raw.decoder->isSeekingSupported());
    EXPECT_EQ(raw.decoder->getFormat(), velvox::Stereo16);
    EXPECT_EQ(raw.decoder->getFrequency(), 44100);
    // decodeAll returns all 1001 bytes, including the trailing partial frame, so the decoder trims
    // nothing to whole frames on plain reads.
    EXPECT_EQ(decodeAll(raw.decoder.get(), 100).pcm, pcm);
    EXPECT_EQ(raw.decoder->getCurrentPosition(), 1001);
}

struct TimeCase {
    const char* name;
    unsigned int frequency;
    AudioFormat format;
    size_t bytes;
    float totalTime;
};

// Total time is bytes / (frequency × frame bytes): 88200 / (22050 × 4) = 1.0 s and 3000 / (1000 ×
// 2) = 1.5 s. Format 7 counts 4 bytes a frame, giving 3000 / 4000 = 0.75 s.
const TimeCase kTimeCases[] = {
    {"22050 Hz Stereo16, 88200 bytes", 22050, velvox::Stereo16, 88200, 1.0f},
    {"8000 Hz Mono8, 4000 bytes", 8000, velvox::Mono8, 4000, 0.5f},
    {"8000 Hz Stereo8, 4000 bytes", 8000, velvox::Stereo8, 4000, 0.25f},
    {"1000 Hz Mono16, 3000 bytes", 1000, velvox::Mono16, 3000, 1.5f},
    {"a format outside 0 to 3 counts 4 bytes a frame", 1000, static_cast<AudioFormat>(7), 3000, 0.75f},
    {"frequency 0 has no time", 0, velvox::Mono16, 3000, 0.0f},
};

TEST(RawDecoder, TimeFollowsFrequencyAndFormat) {
    for (const TimeCase& c : kTimeCases) {
        SCOPED_TRACE(c.name);
        OpenRaw raw(countingBytes(c.bytes), c.frequency, c.format);
        EXPECT_FLOAT_EQ(raw.decoder->getTotalTime(), c.totalTime);
        EXPECT_EQ(raw.decoder->getTotalSize(), static_cast<int>(c.bytes));
        EXPECT_EQ(raw.decoder->getCompressedSize(), static_cast<int>(c.bytes));
        // Halfway in bytes must be halfway in time, and the compressed position must equal the
        // byte position.
        ASSERT_TRUE(raw.decoder->setPosition(static_cast<int>(c.bytes / 2), false));
        EXPECT_FLOAT_EQ(raw.decoder->getCurrentTime(), c.totalTime / 2);
        EXPECT_EQ(raw.decoder->getCurrentCompressedPosition(), static_cast<int>(c.bytes / 2));
    }
}

struct SeekCase {
    const char* name;
    unsigned int frequency;
    AudioFormat format;
    int start;
    float seconds;
    bool relative;
    int expected;
};

const SeekCase kSeekCases[] = {
    {"0.5 s at 44100 Hz Mono16", 44100, velvox::Mono16, 0, 0.5f, false, 44100},
    {"fractional time lands on the start of its frame", 1000, velvox::Mono16, 0, 0.0215f, false, 42},
    {"relative fractional time backwards rounds toward the start", 1000, velvox::Stereo16, 2000, -0.0215f, true, 1912},
    {"relative", 1000, velvox::Mono8, 100, 0.25f, true, 350},
    {"relative backwards", 1000, velvox::Stereo16, 2000, -0.25f, true, 1000},
    {"beyond the end stops at the end", 1000, velvox::Mono8, 0, 1000.0f, false, 100000},
    {"before the start stops at 0", 1000, velvox::Mono8, 100, -1.0f, true, 0},
    {"time too large for a byte count", 1000, velvox::Mono8, 100, 1e30f, false, 100000},
    {"frequency 0: absolute seek goes to 0", 0, velvox::Mono16, 300, 1.0f, false, 0},
    {"frequency 0: relative seek goes to 0", 0, velvox::Mono16, 300, 1.0f, true, 0},
};

TEST(RawDecoder, SeeksByTime) {
    for (const SeekCase& c : kSeekCases) {
        SCOPED_TRACE(c.name);
        OpenRaw raw(countingBytes(100000), c.frequency, c.format);
        // The source is moved directly, so a relative seek starts from wherever the stream stands.
        ASSERT_TRUE(raw.source->seek(c.start, false));
        EXPECT_TRUE(raw.decoder->seek(c.seconds, c.relative));
        EXPECT_EQ(raw.decoder->getCurrentPosition(), c.expected);
    }
}

TEST(RawDecoder, SetPositionReportsSuccessWhateverTheStreamDid) {
    const Bytes pcm = countingBytes(100);
    OpenRaw raw(pcm, 8000, velvox::Mono8);
    // Asking for 500 on a 100-byte stream returns true but stops at 100. A relative −20 then lands
    // at 80, and the next byte read is pcm[80].
    EXPECT_TRUE(raw.decoder->setPosition(500, false));
    EXPECT_EQ(raw.decoder->getCurrentPosition(), 100);
    EXPECT_TRUE(raw.decoder->setPosition(-20, true));
    EXPECT_EQ(raw.decoder->getCurrentPosition(), 80);
    unsigned char byte = 0;
    ASSERT_EQ(raw.decoder->readAudioData(&byte, 1), 1);
    EXPECT_EQ(byte, pcm[80]);
}

// The call a manager makes for a file with the "raw" extension.
TEST(RawAudioDecoderFactory, FilesPlayAs22050HzMono16) {
    velvox::IAudioDecoderFactory* factory = velvox::getRawDecoderFactory();
    Held<IDataSource> source(newMemorySource(countingBytes(44100)));
    // Without a frequency and format the factory picks 22050 Hz Mono16, so 44100 bytes last 44100
    // / (22050 × 2) = 1.0 s.
    Held<IAudioDecoder> decoder(factory->CreateAudioDecoder(source.get()));
    ASSERT_NE(dynamic_cast<velvox::cRawDecoder*>(decoder.get()), nullptr);
    EXPECT_EQ(decoder->getFrequency(), 22050);
    EXPECT_EQ(decoder->getFormat(), velvox::Mono16);
    EXPECT_FLOAT_EQ(decoder->getTotalTime(), 1.0f);
    // Two references: the test's Held and the one the decoder keeps on the source.
    EXPECT_EQ(source->getReferenceCount(), 2);
}

TEST(RawDecoder, WithoutAStreamDeliversNothing) {
    // A null source still yields a decoder object, whose reads, sizes and times all report zero.
    Held<IAudioDecoder> decoder(velvox::getRawDecoderFactory()->CreateAudioDecoder(nullptr));
    unsigned char byte;
    EXPECT_EQ(decoder->readAudioData(&byte, 1), 0);
    EXPECT_EQ(decoder->getTotalSize(), 0);
    EXPECT_EQ(decoder->getCurrentPosition(), 0);
    EXPECT_FLOAT_EQ(decoder->getTotalTime(), 0.0f);
}

}  // namespace
}  // namespace velvox_test
