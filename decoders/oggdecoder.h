#pragma once

// The static callback tables of vorbisfile.h are unused here and would only
// raise warnings.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "velvox/iaudiodecoder.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// Decodes Ogg Vorbis through vorbisfile, reading the data source through
// vorbisfile's callback interface, into 16-bit signed little-endian PCM.
//
// Positions come in two units: setPosition and getCurrentCompressedPosition
// count bytes of the compressed stream, while getCurrentPosition and
// getTotalSize count samples over all channels. The channel count and rate
// are those of the link that was current at open, also for chained streams.
class cOggDecoder : public IAudioDecoder, public cMemoryOverride {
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

private:
    int channelCount() const;

    ov_callbacks callbacks;
    OggVorbis_File stream{};
    vorbis_info* info = nullptr;
    vorbis_comment* comment = nullptr;
    bool valid = false;
};

}  // namespace velvox
