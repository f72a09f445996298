/*
 * Passes headerless PCM straight through from the data source, so every position is a byte offset.
 * Frames are bytes divided by the size of one frame of the format, and seconds are bytes divided
 * by frequency times that frame size.
 */
#include "decoders/rawdecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "decoders/narrowing.h"
#include "engine/audioformatinfo.h"

namespace velvox {

cRawDecoder::cRawDecoder(IDataSource* stream, int rate, AudioFormat sampleFormat)
    : IAudioDecoder(stream), frequency(rate), format(sampleFormat) {}

// Validity depends only on the frequency range; the stream is not consulted.
bool cRawDecoder::isValid() { return frequency > 0 && frequency <= kMaxFrequency; }

int cRawDecoder::readAudioData(void* output, int amount) {
    return dataSource != nullptr ? dataSource->read(output, amount) : 0;
}

// Lands on the start of a sample frame, rounding toward the start, within
// the stream. Reports true whatever the stream made of the move: callers
// have always relied on a raw seek succeeding.
bool cRawDecoder::setPosition(int position, bool relative) {
    if (dataSource == nullptr) return true;
    const int64_t current = relative ? dataSource->getCurrentPos() : 0;
    // The sum is formed in 64 bits and clamped to [0, size]; with a 4-byte frame, a wanted offset
    // of 10 becomes 8.
    const int64_t wanted = std::clamp<int64_t>(current + position, 0, std::max(dataSource->getSize(), 0));
    const int64_t target = wanted - wanted % static_cast<int64_t>(bytesPerFrame(format));
    dataSource->seek(static_cast<int>(target), false);
    return true;
}

bool cRawDecoder::seek(float seconds, bool relative) {
    const double rate = bytesPerSecond();
    // With no byte rate there is no time scale, so any seek goes to the start.
    if (rate == 0.0) return setPosition(0, false);
    // Toward the start also for backward moves.
    return setPosition(truncateToInt(std::floor(rate * static_cast<double>(seconds))), relative);
}

float cRawDecoder::getTotalTime() { return timeAt(getTotalSize()); }

int cRawDecoder::getTotalSize() { return dataSource != nullptr ? dataSource->getSize() : 0; }

float cRawDecoder::getCurrentTime() { return timeAt(getCurrentPosition()); }

int cRawDecoder::getCurrentPosition() { return dataSource != nullptr ? dataSource->getCurrentPos() : 0; }

// A trailing partial frame is not counted.
int64_t cRawDecoder::currentFrame() { return getCurrentPosition() / static_cast<int64_t>(bytesPerFrame(format)); }

bool cRawDecoder::seekFrame(int64_t frame) {
    // The frame is clamped to the total first, so the byte product never exceeds the stream size
    // and fits the int of setPosition.
    const int64_t target = std::clamp<int64_t>(frame, 0, totalFrames()) * bytesPerFrame(format);
    return setPosition(static_cast<int>(target), false);
}

int64_t cRawDecoder::totalFrames() { return getTotalSize() / static_cast<int64_t>(bytesPerFrame(format)); }

double cRawDecoder::timeOfFrame(int64_t frame) {
    const double rate = bytesPerSecond();
    return rate != 0.0 ? static_cast<double>(frame * bytesPerFrame(format)) / rate : 0.0;
}

int64_t cRawDecoder::frameAtTime(double seconds) {
    // Frames per second are the frequency itself; the 9e15 cap keeps llround within long long, and
    // zero, negative or NaN seconds give 0.
    const double rate = static_cast<double>(static_cast<unsigned int>(frequency));
    if (!(seconds > 0.0)) return 0;
    return std::llround(std::min(seconds * rate, 9e15));
}

// The frequency counts as unsigned, as the creator hands it over.
double cRawDecoder::bytesPerSecond() const {
    return static_cast<double>(static_cast<unsigned int>(frequency)) * bytesPerFrame(format);
}

// The offset is in bytes: at 22050 Hz with a 2-byte frame, 44100 bytes make 1 second.
float cRawDecoder::timeAt(int offset) const {
    const double rate = bytesPerSecond();
    if (rate == 0.0) return 0.0f;
    return static_cast<float>(offset / rate);
}

}  // namespace velvox
