#include "decoders/cwavaudiodecoderfactory.h"

#include "decoders/wavdecoder.h"

namespace velvox {

namespace {

// Lives from the loading of the library to its unloading.
cWavAudioDecoderFactory wavDecoderFactory;

}  // namespace

IAudioDecoderFactory* getWavDecoderFactory() { return &wavDecoderFactory; }

// Locked once here, on the thread that loads the library, so the mutex exists
// before any other thread can reach the factory.
cWavAudioDecoderFactory::cWavAudioDecoderFactory() { cScopedLock lock(mutex); }

IAudioDecoder* cWavAudioDecoderFactory::CreateAudioDecoder(IDataSource* stream) {
    cScopedLock lock(mutex);
    return VX_NEW("velvox::cWavAudioDecoderFactory::CreateAudioDecoder") cWavDecoder(stream);
}

}  // namespace velvox
