/*
 * Reads the decoder's position in frames and keeps the active loop section, taking the file's loop
 * at construction as the first one. With a decoder that has the frames interface it seeks and
 * measures exactly. Without one, frames come from the decoder's time, no loop can be set, and
 * wrapping rewinds to the start.
 */
#include "engine/loopedstream.h"

#include <algorithm>
#include <cmath>

namespace velvox {

cLoopedStream::cLoopedStream(IAudioDecoder* decoderToRead)
    : decoder(decoderToRead), frames(dynamic_cast<IAudioDecoderFrames*>(decoderToRead)) {
    if (frames != nullptr) hasFileLoop = frames->fileLoop(fileLoop);
    // The active loop starts as the file's loop, if the file has one.
    hasLoop = hasFileLoop;
    loop = fileLoop;
}

int64_t cLoopedStream::frame() {
    if (frames != nullptr) return frames->currentFrame();
    if (decoder == nullptr) return 0;
    // Rounded to the nearest frame: 1.5 s at 44100 Hz gives frame 66150.
    return std::llround(static_cast<double>(decoder->getCurrentTime()) * decoder->getFrequency());
}

int cLoopedStream::bytesBeforeLoopEnd(int wanted, int frameBytes) {
    if (!hasLoop || frames == nullptr) return wanted;
    const int64_t at = frames->currentFrame();
    if (at > loop.end) return wanted;
    // Caps the read at the frames left before the loop end: 100 frames left at 4 bytes each allow
    // 400 bytes, and standing exactly at the end allows 0.
    return static_cast<int>(std::min<int64_t>(wanted, (loop.end - at) * frameBytes));
}

int64_t cLoopedStream::wrap() {
    // If seeking to the loop start fails, or no loop is set, the stream rewinds to the start of
    // the sound.
    if (hasLoop && frames != nullptr && frames->seekFrame(loop.start)) return loop.start;
    if (decoder != nullptr) decoder->setPosition(0, false);
    return 0;
}

bool cLoopedStream::setLoop(double startSeconds, double endSeconds) {
    if (frames == nullptr) return false;
    const LoopFrames wanted{frames->frameAtTime(startSeconds), frames->frameAtTime(endSeconds)};
    // A rejected range keeps the loop as it was.
    if (!usableLoop(wanted, frames->totalFrames())) return false;
    loop = wanted;
    hasLoop = true;
    return true;
}

double cLoopedStream::timeOf(int64_t frame) {
    if (frames != nullptr) return frames->timeOfFrame(frame);
    const int rate = decoder != nullptr ? decoder->getFrequency() : 0;
    return rate > 0 ? static_cast<double>(frame) / rate : 0.0;
}

bool cLoopedStream::secondsOf(const LoopFrames& range, float& startSeconds, float& endSeconds) {
    startSeconds = static_cast<float>(timeOf(range.start));
    endSeconds = static_cast<float>(timeOf(range.end));
    return true;
}

bool cLoopedStream::loopSeconds(float& startSeconds, float& endSeconds) {
    return hasLoop && secondsOf(loop, startSeconds, endSeconds);
}

bool cLoopedStream::fileLoopSeconds(float& startSeconds, float& endSeconds) {
    return hasFileLoop && secondsOf(fileLoop, startSeconds, endSeconds);
}

}  // namespace velvox
