// libFuzzer target: the libsndfile decoder over a memory source.
#include "decoders/csndfileaudiodecoderfactory.h"
#include "fuzz/exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velvox_fuzz::exerciseDecoder(velvox::getSndfileDecoderFactory(), data, size);
    return 0;
}
