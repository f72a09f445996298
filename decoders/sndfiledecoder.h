#pragma once

#include <sndfile.h>

#include <cstdint>
#include <optional>

#include "decoders/audiodecoderframes.h"
#include "decoders/channeldownmix.h"
#include "velvox/iaudiodecoder.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// Decodes what libsndfile reads (FLAC, Ogg Opus and Vorbis, MP3, AIFF/AIFC,
// AU, CAF, W64 and every WAV variant: 24 and 32 bits, float, ADPCM, µ-law,
// A-law...) into 16-bit signed little-endian PCM, mono or stereo. libsndfile
// reads the data source through its virtual I/O, so file and memory sources
// work alike. Streams of 3 to 8 channels are folded into stereo; 8-bit
// sources come out as 16-bit.
//
// Positions, sizes and times count the 16-bit PCM that readAudioData
// delivers, in bytes (frames x output channels x 2). A move by position or
// by time lands on the start of a frame. The compressed size and position
// are bytes of the data source: its size, and how far libsndfile has read.
// A loop that the file's instrument data carries (a WAV "smpl" chunk, AIFF
// sustain-loop markers) is the file's loop section.
class cSndfileDecoder : public IAudioDecoder, public IAudioDecoderFrames, public cMemoryOverride {
public:
    // Opens the stream; one that libsndfile cannot open, or whose rate or
    // channel count no output could play, gives an invalid decoder, which
    // answers every query with 0, Mono8 or false.
    explicit cSndfileDecoder(IDataSource* stream);
    ~cSndfileDecoder() override;

    AudioFormat getFormat() override;
    int getFrequency() override;
    bool isSeekingSupported() override;
    bool isValid() override { return file != nullptr; }
    // Delivers whole frames only: a request smaller than one frame gets 0.
    int readAudioData(void* output, int amount) override;
    bool setPosition(int position, bool relative) override;
    bool seek(float seconds, bool relative) override;
    float getTotalTime() override;
    int getTotalSize() override;
    int getCompressedSize() override;
    float getCurrentTime() override;
    int getCurrentPosition() override;
    int getCurrentCompressedPosition() override;

    int64_t currentFrame() override { return frame; }
    bool seekFrame(int64_t target) override { return seekToFrame(static_cast<double>(target)); }
    int64_t totalFrames() override { return isValid() ? info.frames : 0; }
    double timeOfFrame(int64_t target) override;
    int64_t frameAtTime(double seconds) override;
    bool fileLoop(LoopFrames& loop) override;

private:
    void readInstrumentLoop();

    int outputChannels() const;
    int outputFrameBytes() const;
    int readThroughFloat(int16_t* output, int frames);
    bool seekToFrame(double frame);

    // The largest number of frames read at once through floats.
    static constexpr int kMixFrames = 1024;

    SF_VIRTUAL_IO io{};
    SF_INFO info{};
    SNDFILE* file = nullptr;
    // Frames delivered or sought to so far; libsndfile counts the same.
    int64_t frame = 0;
    // Set for streams read as floats: more than two channels, and float
    // samples, which libsndfile would hand out as shorts unscaled (or scaled
    // to the file's peak, which changes their level).
    std::optional<cChannelDownmix> throughFloat;
    // The first loop of the file's instrument data, when it is usable.
    std::optional<LoopFrames> instrumentLoop;
    float mixInput[kMixFrames * cChannelDownmix::kMaxChannels];
};

}  // namespace velvox
