#include "decoders/csndfileaudiodecoderfactory.h"

#include "decoders/sndfiledecoder.h"

namespace velvox {

namespace {

// Lives from the loading of the library to its unloading.
cSndfileAudioDecoderFactory sndfileDecoderFactory;

}  // namespace

const char* const kSndfileExtensions[] = {"flac", "opus", "mp3", "aif", "aiff", "aifc", "au", "caf", "w64", nullptr};

IAudioDecoderFactory* getSndfileDecoderFactory() { return &sndfileDecoderFactory; }

// Locked once here, on the thread that loads the library, so the mutex exists
// before any other thread can reach the factory.
cSndfileAudioDecoderFactory::cSndfileAudioDecoderFactory() { cScopedLock lock(mutex); }

IAudioDecoder* cSndfileAudioDecoderFactory::CreateAudioDecoder(IDataSource* stream) {
    cScopedLock lock(mutex);
    return VX_NEW("velvox::cSndfileAudioDecoderFactory::CreateAudioDecoder") cSndfileDecoder(stream);
}

// libsndfile tells dozens of formats apart by their headers; no short list of
// magic numbers here could keep up with it, so the answer is whether it
// opens the stream. The decoder that does so is thrown away: the manager
// makes the one it keeps over the rewound stream.
bool cSndfileAudioDecoderFactory::recognises(IDataSource* stream) {
    IAudioDecoder* decoder = CreateAudioDecoder(stream);
    if (decoder == nullptr) return false;
    const bool valid = decoder->isValid();
    decoder->drop();
    return valid;
}

}  // namespace velvox
