#pragma once

namespace velvox {

// Sample format of decoded, played and captured PCM.
enum AudioFormat : int {
    Mono8 = 0,     // 8-bit unsigned, one channel
    Stereo8 = 1,   // 8-bit unsigned, two channels interleaved
    Mono16 = 2,    // 16-bit signed little-endian, one channel
    Stereo16 = 3,  // 16-bit signed little-endian, two channels interleaved
};

}  // namespace velvox
