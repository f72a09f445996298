#pragma once

#include <cstdint>

namespace velvox {

// Where in the stream the frames of one filled buffer come from. A buffer
// runs on from firstFrame; where a loop wrapped inside it, the frames from
// framesBeforeWrap on continue at wrapTo, and every later wrap in the same
// buffer comes one period (the loop's length in frames) after the one
// before.
struct BufferPositions {
    int64_t frames = 0;
    int64_t firstFrame = 0;
    int64_t framesBeforeWrap = 0;
    int64_t wrapTo = 0;
    int64_t period = 0;

    // Records a wrap after the given count of frames in the buffer, to the
    // given frame of the stream.
    void noteWrap(int64_t framesSoFar, int64_t target);
    // The stream frame played at an offset within this buffer.
    int64_t frameAt(int64_t offset) const;

private:
    int wraps = 0;
};

// The positions of the buffers a source has queued, in queue order, oldest
// first: OpenAL counts AL_SAMPLE_OFFSET from the first buffer still queued
// (processed or not), so the offset is walked through these to the stream
// frame being played.
class cQueuedPositions {
public:
    static constexpr int kCapacity = 8;

    void clear() { count = 0; }
    // Appends a buffer queued behind the others (dropped when full).
    void push(const BufferPositions& buffer);
    // The oldest buffer was unqueued.
    void popFront();
    // The stream frame at a sample offset in the queue; false when nothing
    // is queued. An offset past the queue gives the end of its last buffer.
    bool frameAt(int64_t queueOffset, int64_t& frame) const;

private:
    BufferPositions buffers[kCapacity];
    int first = 0;
    int count = 0;
};

}  // namespace velvox
