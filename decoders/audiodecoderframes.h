#pragma once

#include <cstdint>

#include "decoders/looppoints.h"

namespace velvox {

// Implemented, beside IAudioDecoder, by decoders that can name and reach
// every sample frame of their stream exactly, and tell the loop their file
// carries. A sound finds it with dynamic_cast: it needs frame-exact moves to
// wrap a loop without a gap and to say which sample is playing, while the
// public decoder interface, whose layout native callers depend on, moves by
// time and in each decoder's own units.
//
// Frames count from the first sample of the stream (0), whatever header
// lies before it. A decoder of another library joins by implementing this:
// one over libsndfile, for instance, would answer with sf_seek (SEEK_CUR and
// SEEK_SET), the SF_INFO frame count, and fileLoop from the first loop of
// SFC_GET_INSTRUMENT, checked with usableLoop like the built-in ones.
class IAudioDecoderFrames {
public:
    // The frame that the next readAudioData starts with.
    virtual int64_t currentFrame() = 0;
    // Moves so that the next read starts at the frame (clamped to the
    // stream); false when the decoder cannot move.
    virtual bool seekFrame(int64_t frame) = 0;
    // Frames in the whole stream.
    virtual int64_t totalFrames() = 0;
    // The time of a frame in the decoder's own time base, the one its
    // getCurrentTime and seek use (a WAV file's counts its header), and the
    // frame at a time in that base (toward the start).
    virtual double timeOfFrame(int64_t frame) = 0;
    virtual int64_t frameAtTime(double seconds) = 0;
    // The loop the file carries, when it carries a usable one.
    virtual bool fileLoop(LoopFrames& loop) = 0;

protected:
    ~IAudioDecoderFrames() = default;
};

}  // namespace velvox
