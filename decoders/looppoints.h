#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velvox {

// A loop section in sample frames: from start up to, not including, end.
struct LoopFrames {
    int64_t start = 0;
    int64_t end = 0;
};

// A loop that a stream of totalFrames can play: 0 <= start < end <= total.
bool usableLoop(const LoopFrames& loop, int64_t totalFrames);

// The loop of Ogg Vorbis comments ("NAME=value", names in any case):
// LOOPSTART with LOOPLENGTH, or with LOOPEND (the first frame after the
// loop), all in sample frames, as the common game-music tools write them.
// Values must be plain decimal numbers. False when the comments hold no
// usable loop for a stream of totalFrames.
bool loopFromComments(const std::vector<std::string>& comments, int64_t totalFrames, LoopFrames& loop);

// The first loop of a RIFF/WAVE "smpl" chunk body (its end frame is
// inclusive there). False when the chunk holds no usable loop.
bool loopFromSamplerChunk(const unsigned char* body, size_t size, int64_t totalFrames, LoopFrames& loop);

}  // namespace velvox
