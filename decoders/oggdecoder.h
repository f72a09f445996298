#pragma once

// The static callback tables of vorbisfile.h are unused here and would only
// raise warnings.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "decoders/audiodecoderframes.h"
#include "decoders/channelmix.h"
#include "velvox/iaudiodecoder.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// Decodes Ogg Vorbis through vorbisfile, reading the data source through
// vorbisfile's callback interface, into 16-bit signed little-endian PCM.
//
// The output is mono for a mono stream and stereo for every other: streams of
// more channels are mixed down (channelmix.h). The output format and rate are
// those of the link that was current at open; a chained stream whose later
// link has another channel count is mixed to the same output, and one whose
// later link has another rate ends where that link begins (played at the
// first rate it would sound at the wrong speed).
//
// Positions come in two units: setPosition and getCurrentCompressedPosition
// count bytes of the compressed stream, while getCurrentPosition and
// getTotalSize count output samples over both output channels. Totals and
// times cover the links that play. The comments LOOPSTART with LOOPLENGTH or
// LOOPEND give the file's loop (looppoints.h).
class cOggDecoder : public IAudioDecoder, public IAudioDecoderFrames, public cMemoryOverride {
public:
    // Opens the stream; one that vorbisfile cannot open gives an invalid
    // decoder, which answers every query with 0, Mono8 or false.
    explicit cOggDecoder(IDataSource* stream);
    ~cOggDecoder() override;

    AudioFormat getFormat() override;
    int getFrequency() override;
    bool isSeekingSupported() override;
    bool isValid() override { return valid; }
    int readAudioData(void* output, int amount) override;
    // Goes to an absolute byte offset of the compressed stream; relative is
    // ignored.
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
    int64_t totalFrames() override { return valid ? playableFrames : 0; }
    double timeOfFrame(int64_t frame) override;
    int64_t frameAtTime(double seconds) override;
    bool fileLoop(LoopFrames& loop) override;

private:
    void readLoopComments();
    // Output samples over all output channels from a count of frames.
    int outputSamples(ogg_int64_t frames) const;
    // The links that play: those before the first whose rate differs from
    // the first link's.
    void measurePlayableLinks();
    // The mix for the link that delivered the last samples.
    const cChannelMix& mixFor(int channels);

    ov_callbacks callbacks;
    OggVorbis_File stream{};
    vorbis_info* info = nullptr;
    vorbis_comment* comment = nullptr;
    bool valid = false;

    int outputChannels = 0;
    // One seekable link of one or two channels: nothing to mix and no link
    // to change, so vorbisfile's own conversion (ov_read) serves.
    bool plainStream = false;
    long rate = 0;
    int playableLinks = 0;
    ogg_int64_t playableFrames = 0;
    double playableSeconds = 0.0;
    // A link of another rate was reached: nothing more until a move.
    bool ended = false;
    cChannelMix mix{1, 1};
    bool hasLoop = false;
    LoopFrames loopFrames;
};

}  // namespace velvox
