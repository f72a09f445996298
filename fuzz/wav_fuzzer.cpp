// libFuzzer target: the RIFF/WAVE decoder over a memory source.
#include "decoders/cwavaudiodecoderfactory.h"
#include "fuzz/exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velvox_fuzz::exerciseDecoder(velvox::getWavDecoderFactory(), data, size);
    return 0;
}
