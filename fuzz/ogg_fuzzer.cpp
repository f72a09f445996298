// libFuzzer target: the Ogg Vorbis decoder over a memory source.
#include "decoders/coggaudiodecoderfactory.h"
#include "fuzz/exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velvox_fuzz::exerciseDecoder(velvox::getOggDecoderFactory(), data, size);
    return 0;
}
