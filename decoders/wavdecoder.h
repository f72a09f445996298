#pragma once

#include <cstdint>

#include "velvox/iaudiodecoder.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// Decodes RIFF/WAVE files holding 8- or 16-bit PCM in one or two channels.
// Positions are byte offsets in the stream, counted from the start of the
// file, header included; reading and seeking keep within the data chunk.
//
// The header is not walked chunk by chunk: the "fmt " and "data" tags are
// found by scanning from offset 12 in steps of 4 bytes, which is how files
// written for this engine have always been read.
class cWavDecoder : public IAudioDecoder, public cMemoryOverride {
public:
    // Parses the header; a stream it cannot use gives an invalid decoder. A
    // valid decoder is left at the start of the sample data.
    explicit cWavDecoder(IDataSource* stream);

    AudioFormat getFormat() override;
    int getFrequency() override;
    bool isSeekingSupported() override { return valid; }
    bool isValid() override { return valid; }
    int readAudioData(void* output, int amount) override;
    bool setPosition(int position, bool relative) override;
    bool seek(float seconds, bool relative) override;
    float getTotalTime() override;
    int getTotalSize() override;
    int getCompressedSize() override;
    float getCurrentTime() override;
    int getCurrentPosition() override;
    int getCurrentCompressedPosition() override;

private:
    bool parse();
    bool parseFormatChunk();
    bool findTag(const char* tag, int scanStart);
    // Bytes of sample data per second of sound.
    int64_t bytesPerSecond() const;
    // Seconds from the start of the file to the given byte offset.
    float timeAt(int offset) const;

    uint16_t channels = 0;
    int32_t sampleRate = 0;
    int32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    // As the file states it. Read unsigned: writers that stream a WAV of
    // unknown length store 0xFFFFFFFF here.
    uint32_t dataSize = 0;
    int32_t dataOffset = 0;
    // One past the last byte that reading may reach: the end of the data
    // chunk, or of the stream when the file is shorter than the chunk claims.
    int32_t dataEnd = 0;
    bool valid = false;
};

}  // namespace velvox
