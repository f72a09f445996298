/*
 * Maps sample offsets in a source's queue back to stream frames, using a fixed ring of per-buffer
 * records that are pushed as buffers are queued and popped as they are unqueued.
 */
#include "engine/queuedpositions.h"

namespace velvox {

void BufferPositions::noteWrap(int64_t framesSoFar, int64_t target) {
    if (wraps == 0) {
        framesBeforeWrap = framesSoFar;
        wrapTo = target;
    } else if (wraps == 1) {
        // The second wrap fixes the loop's period; later wraps are only counted.
        period = framesSoFar - framesBeforeWrap;
    }
    ++wraps;
}

int64_t BufferPositions::frameAt(int64_t offset) const {
    if (wraps == 0 || offset < framesBeforeWrap) return firstFrame + offset;
    const int64_t sinceWrap = offset - framesBeforeWrap;
    // Example: a wrap after 100 frames to frame 50 with period 30, at offset 145, gives 50 + 45 %
    // 30 = 65.
    return wrapTo + (period > 0 ? sinceWrap % period : sinceWrap);
}

void cQueuedPositions::push(const BufferPositions& buffer) {
    if (count == kCapacity) return;
    buffers[(first + count) % kCapacity] = buffer;
    ++count;
}

void cQueuedPositions::popFront() {
    if (count == 0) return;
    first = (first + 1) % kCapacity;
    --count;
}

bool cQueuedPositions::frameAt(int64_t queueOffset, int64_t& frame) const {
    if (count == 0) return false;
    int64_t offset = queueOffset < 0 ? 0 : queueOffset;
    for (int i = 0; i < count; ++i) {
        const BufferPositions& buffer = buffers[(first + i) % kCapacity];
        // The last buffer also takes any offset past the queue, clamped to its own frame count.
        if (offset < buffer.frames || i == count - 1) {
            frame = buffer.frameAt(offset < buffer.frames ? offset : buffer.frames);
            return true;
        }
        offset -= buffer.frames;
    }
    return false;
}

}  // namespace velvox
