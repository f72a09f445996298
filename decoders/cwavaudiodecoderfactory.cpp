#include "decoders/cwavaudiodecoderfactory.h"

#include "decoders/wavdecoder.h"

#include <cstring>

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

// "RIFF", a size, "WAVE": what every RIFF/WAVE file begins with.
bool cWavAudioDecoderFactory::recognises(IDataSource* stream) {
    unsigned char header[12];
    if (stream == nullptr || stream->read(header, 12) != 12) return false;
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

}  // namespace velvox
