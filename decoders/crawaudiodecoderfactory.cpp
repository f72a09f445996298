#include "decoders/crawaudiodecoderfactory.h"

#include "decoders/rawdecoder.h"

namespace velvox {

namespace {

// Lives from the loading of the library to its unloading.
cRawAudioDecoderFactory rawDecoderFactory;

}  // namespace

cRawAudioDecoderFactory* getRawDecoderFactory() { return &rawDecoderFactory; }

// Locked once here, on the thread that loads the library, so the mutex exists
// before any other thread can reach the factory.
cRawAudioDecoderFactory::cRawAudioDecoderFactory() { cScopedLock lock(mutex); }

IAudioDecoder* cRawAudioDecoderFactory::CreateAudioDecoder(IDataSource* stream) {
    return CreateAudioDecoder(stream, kDefaultFrequency, kDefaultFormat);
}

IAudioDecoder* cRawAudioDecoderFactory::CreateAudioDecoder(IDataSource* stream, unsigned int frequency,
                                                           AudioFormat format) {
    cScopedLock lock(mutex);
    return VX_NEW("velvox::cRawAudioDecoderFactory::CreateAudioDecoder")
        cRawDecoder(stream, static_cast<int>(frequency), format);
}

}  // namespace velvox
