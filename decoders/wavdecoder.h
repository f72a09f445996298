#pragma once

#include <cstdint>

#include "decoders/audiodecoderframes.h"
#include "decoders/wavheader.h"
#include "velvox/iaudiodecoder.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// Decodes RIFF/WAVE files holding 8- or 16-bit PCM in one or two channels.
// Positions are byte offsets in the stream, counted from the start of the
// file, header included; reading and seeking keep within the data chunk.
// Moves land on whole sample frames. The header is read by readWavHeader
// (wavheader.h): any chunk layout, PCM or extensible PCM. The first loop of
// a sampler ("smpl") chunk is the file's loop.
class cWavDecoder : public IAudioDecoder, public IAudioDecoderFrames, public cMemoryOverride {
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

    int64_t currentFrame() override;
    bool seekFrame(int64_t frame) override;
    int64_t totalFrames() override;
    double timeOfFrame(int64_t frame) override;
    int64_t frameAtTime(double seconds) override;
    bool fileLoop(LoopFrames& loop) override;

private:
    void readSamplerLoop();
    bool parse();
    // Bytes of one sample frame (every channel's sample at one instant).
    int frameSize() const;
    // Bytes of sample data per second of sound.
    int64_t bytesPerSecond() const;
    // Seconds from the start of the file to the given byte offset.
    float timeAt(int offset) const;

    WavHeader header;
    // One past the last byte that reading may reach: the end of the data
    // chunk, or of the stream when the file is shorter than the chunk claims.
    int32_t dataEnd = 0;
    bool valid = false;
    bool hasLoop = false;
    LoopFrames loopFrames;
};

}  // namespace velvox
