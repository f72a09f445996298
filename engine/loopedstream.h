#pragma once

#include <cstdint>

#include "decoders/audiodecoderframes.h"
#include "velvox/iaudiodecoder.h"

namespace velvox {

// A sound's view of its decoder in sample frames, and the loop it plays:
// the file's loop, one set by hand, or none (the whole sound). Frame-exact
// work needs a decoder that implements IAudioDecoderFrames (the built-in
// ones do); over any other decoder, frames come from its time, and only the
// whole sound loops. Used under the owning sound's lock.
class cLoopedStream {
public:
    explicit cLoopedStream(IAudioDecoder* decoder);

    // The frame the next read starts with.
    int64_t frame();
    // Bytes that may be read before the loop end, at most wanted; wanted
    // when the stream stands outside a loop section (after its end, or no
    // loop set).
    int bytesBeforeLoopEnd(int wanted, int frameBytes);
    // Continues at the loop start (the start of the sound when no loop is
    // set); returns the frame it continues at.
    int64_t wrap();

    // Loops in seconds of the decoder's time base.
    bool setLoop(double startSeconds, double endSeconds);
    void clearLoop() { hasLoop = false; }
    bool loopSeconds(float& startSeconds, float& endSeconds);
    bool fileLoopSeconds(float& startSeconds, float& endSeconds);
    double timeOf(int64_t frame);

private:
    bool secondsOf(const LoopFrames& range, float& startSeconds, float& endSeconds);

    IAudioDecoder* decoder;
    IAudioDecoderFrames* frames;
    bool hasFileLoop = false;
    LoopFrames fileLoop;
    bool hasLoop = false;
    LoopFrames loop;
};

}  // namespace velvox
