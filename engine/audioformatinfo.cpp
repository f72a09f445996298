/*
 * Translates engine audio formats into OpenAL format codes and frame sizes, with one switch for
 * each.
 */
#include "engine/audioformatinfo.h"

namespace velvox {

ALenum openALFormatOf(AudioFormat format) {
    switch (format) {
        case Stereo8:
            return AL_FORMAT_STEREO8;
        case Mono16:
            return AL_FORMAT_MONO16;
        case Stereo16:
            return AL_FORMAT_STEREO16;
        default:
            // Mono8 also lands here.
            return AL_FORMAT_MONO8;
    }
}

unsigned int bytesPerFrame(AudioFormat format) {
    switch (format) {
        case Mono8:
            return 1;
        case Stereo8:
        case Mono16:
            return 2;
        default:
            // Channels times bytes per sample: 16-bit stereo is 2 × 2.
            return 4;
    }
}

}  // namespace velvox
