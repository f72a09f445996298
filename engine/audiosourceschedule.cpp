// When a playing sound next needs the manager's update pass: soon after the
// first buffer of its queue has been played, so that buffer is refilled
// while the rest of the queue plays.
#include <AL/alext.h>

#include <algorithm>

#include "engine/audioformatinfo.h"
#include "engine/audiosource.h"

namespace velvox {

namespace {

using Seconds = std::chrono::duration<double>;

// OpenAL marks a buffer processed once its mixer has passed the buffer's
// end; the pass comes this long after the computed end, so it finds the
// buffer processed instead of coming back for it.
constexpr double kPastBufferEnd = 0.003;
// Bounds on one sleep: a pass that finds nothing yet comes back soon, and
// even a sound that drains very slowly is looked at twice a second.
constexpr double kShortestWait = 0.002;
constexpr double kLongestWait = 0.5;

}  // namespace

void cAudioSource::scheduleService(UpdateTime due) {
    nextServiceAt.store(due, std::memory_order_release);
    wakeManagerUpdates();
}

UpdateTime cAudioSource::nextServiceFromQueue() {
    if (!sourceCreated || openALFreed || decoder == nullptr) return kNothingDue;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Paused, ended or never started: nothing is due until an operation on
    // the sound asks for a pass.
    if (state != AL_PLAYING) return kNothingDue;
    ALint queued = 0, processed = 0, offset = 0, tailBytes = 0;
    ALfloat sourcePitch = 1.0f;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcef(source, AL_PITCH, &sourcePitch);
    if (tailBuffer != 0) alGetBufferi(tailBuffer, AL_SIZE, &tailBytes);
    const UpdateTime now = UpdateClock::now();
    const double framesPerSecond = decoder->getFrequency() * static_cast<double>(sourcePitch);
    // A buffer finished meanwhile, or the rate says nothing: come back soon.
    if (processed > 0 || queued <= 0 || framesPerSecond <= 0.0) {
        return now + std::chrono::duration_cast<UpdateClock::duration>(Seconds(kShortestWait));
    }

    // Only the last buffer queued can be short (a stream that ends); every
    // other one is full. The offset counts from the start of the first
    // buffer in the queue.
    const double frameBytes = bytesPerFrame(decoder->getFormat());
    const double fullFrames = kFillBytes / frameBytes;
    const double tailFrames = tailBytes / frameBytes;
    const double queuedFrames = std::max(0.0, (queued - 1) * fullFrames + tailFrames - offset);
    const double firstBufferFrames = std::min(queuedFrames, std::max(0.0, fullFrames - offset));
    double wait = firstBufferFrames / framesPerSecond + kPastBufferEnd;
    // While the stream still feeds every buffer, the pass never waits more
    // than half of what is queued: a pitch raised by Doppler, or a mixer
    // running ahead, still leaves time to refill. A stream that has stopped
    // feeding has nothing to refill: its last pass comes at its end.
    if (queued >= kBufferCount) wait = std::min(wait, queuedFrames / framesPerSecond / 2.0);
    wait = std::clamp(wait, kShortestWait, kLongestWait);
    return now + std::chrono::duration_cast<UpdateClock::duration>(Seconds(wait));
}

}  // namespace velvox
