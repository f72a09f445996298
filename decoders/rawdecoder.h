#pragma once

#include "decoders/audiodecoderframes.h"
#include "velvox/iaudiodecoder.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// Decodes headerless PCM: the stream's bytes are the samples, in the rate and
// format the creator states. Positions are byte offsets in the stream; moves
// land on whole sample frames. The decoder hands on whatever the stream
// delivers.
class cRawDecoder : public IAudioDecoder, public IAudioDecoderFrames, public cMemoryOverride {
public:
    // The highest sample rate a raw sound may state.
    static constexpr int kMaxFrequency = 192000;

    cRawDecoder(IDataSource* stream, int frequency, AudioFormat format);

    AudioFormat getFormat() override { return format; }
    int getFrequency() override { return frequency; }
    bool isSeekingSupported() override { return true; }
    // Valid when the frequency is one a sound can play at (1 Hz to
    // kMaxFrequency): at 0 Hz a sound never advances, and a negative rate
    // handed over as unsigned is a huge one.
    bool isValid() override;
    int readAudioData(void* output, int amount) override;
    bool setPosition(int position, bool relative) override;
    // With a frequency of 0 time means nothing: every seek goes to the start.
    bool seek(float seconds, bool relative) override;
    float getTotalTime() override;
    int getTotalSize() override;
    int getCompressedSize() override { return getTotalSize(); }
    float getCurrentTime() override;
    int getCurrentPosition() override;
    int getCurrentCompressedPosition() override { return getCurrentPosition(); }

    int64_t currentFrame() override;
    bool seekFrame(int64_t frame) override;
    int64_t totalFrames() override;
    double timeOfFrame(int64_t frame) override;
    int64_t frameAtTime(double seconds) override;
    // Headerless PCM carries no loop.
    bool fileLoop(LoopFrames&) override { return false; }

private:
    // Stream bytes per second of sound; 0 when the frequency is 0.
    double bytesPerSecond() const;
    float timeAt(int offset) const;

    int frequency;
    AudioFormat format;
};

}  // namespace velvox
