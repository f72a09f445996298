#pragma once

#include "engine/mutex.h"
#include "velvox/iaudiodecoderfactory.h"

namespace velvox {

// Makes decoders that read through libsndfile.
class cSndfileAudioDecoderFactory : public IAudioDecoderFactory {
public:
    cSndfileAudioDecoderFactory();
    // The decoder may be invalid; the caller tests isValid.
    IAudioDecoder* CreateAudioDecoder(IDataSource* stream) override;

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
