#include "decoders/coggaudiodecoderfactory.h"

#include "decoders/oggdecoder.h"

namespace velvox {

namespace {

// Lives from the loading of the library to its unloading.
cOggAudioDecoderFactory oggDecoderFactory;

}  // namespace

IAudioDecoderFactory* getOggDecoderFactory() { return &oggDecoderFactory; }

// Locked once here, on the thread that loads the library, so the mutex exists
// before any other thread can reach the factory.
cOggAudioDecoderFactory::cOggAudioDecoderFactory() { cScopedLock lock(mutex); }

IAudioDecoder* cOggAudioDecoderFactory::CreateAudioDecoder(IDataSource* stream) {
    cScopedLock lock(mutex);
    return VX_NEW("velvox::cOggAudioDecoderFactory::CreateAudioDecoder") cOggDecoder(stream);
}

}  // namespace velvox
