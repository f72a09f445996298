#pragma once

#include "decoders/audiodecoderprobe.h"
#include "engine/mutex.h"
#include "velvox/iaudiodecoderfactory.h"

namespace velvox {

// Makes decoders that read through libsndfile. In the content check it comes
// after the built-in decoders, so it gets what they refuse (a WAV file of 24
// bits, float samples or ADPCM, for instance) and whatever else libsndfile
// reads, whatever the file's extension.
class cSndfileAudioDecoderFactory : public IAudioDecoderFactory, public IAudioDecoderProbe {
public:
    cSndfileAudioDecoderFactory();
    // The decoder may be invalid; the caller tests isValid.
    IAudioDecoder* CreateAudioDecoder(IDataSource* stream) override;

    int contentPriority() const override { return kGeneralPriority; }
    // Whether libsndfile opens the stream as something a decoder can play.
    bool recognises(IDataSource* stream) override;

private:
    cMutex mutex;
};

// The process-wide factory that every manager registers for the extensions
// below.
IAudioDecoderFactory* getSndfileDecoderFactory();

// The file extensions the libsndfile decoder is registered for, ending with
// a null pointer. WAV stays with the built-in decoder.
extern const char* const kSndfileExtensions[];

}  // namespace velvox
