#include "decoders/wavdecoder.h"

#include <algorithm>
#include <cmath>

#include "decoders/narrowing.h"

namespace velvox {

cWavDecoder::cWavDecoder(IDataSource* stream) : IAudioDecoder(stream) {
    valid = parse();
    if (valid) readSamplerLoop();
}

// Read once at opening; the stream is left at the start of the samples.
void cWavDecoder::readSamplerLoop() {
    constexpr uint32_t kLargestUsefulChunk = 4096;  // the header and the first loops
    if (header.samplerOffset < 0) return;
    unsigned char body[kLargestUsefulChunk];
    const int size = static_cast<int>(std::min(header.samplerSize, kLargestUsefulChunk));
    if (dataSource->seek(header.samplerOffset, false) && dataSource->read(body, size) == size) {
        hasLoop = loopFromSamplerChunk(body, static_cast<size_t>(size), totalFrames(), loopFrames);
    }
    dataSource->seek(header.dataOffset, false);
}

bool cWavDecoder::parse() {
    if (!readWavHeader(dataSource, header)) return false;
    // Reading ends at the end of the data chunk, or of the stream when the
    // file is shorter than the chunk claims.
    const int64_t chunkEnd = static_cast<int64_t>(header.dataOffset) + header.dataSize;
    const int64_t streamEnd = std::max<int64_t>(dataSource->getSize(), header.dataOffset);
    dataEnd = static_cast<int32_t>(std::min(chunkEnd, streamEnd));
    return true;
}

AudioFormat cWavDecoder::getFormat() {
    if (!valid) return Mono8;
    if (header.channels == 1) return header.bitsPerSample == 8 ? Mono8 : Mono16;
    return header.bitsPerSample == 8 ? Stereo8 : Stereo16;
}

int cWavDecoder::getFrequency() { return valid ? header.sampleRate : 0; }

int cWavDecoder::readAudioData(void* output, int amount) {
    if (!valid) return 0;
    int64_t position = dataSource->getCurrentPos();
    if (position > dataEnd) return 0;
    if (position < header.dataOffset) {
        dataSource->seek(header.dataOffset, false);
        position = dataSource->getCurrentPos();
    }
    const int64_t allowed = std::clamp<int64_t>(dataEnd - position, 0, std::max(amount, 0));
    return dataSource->read(output, static_cast<int>(allowed));
}

// Lands on the start of a sample frame, rounding toward the start of the
// file: a move into the middle of a frame would play every later sample
// shifted by a byte or a channel.
bool cWavDecoder::setPosition(int position, bool relative) {
    if (!valid) return false;
    const int64_t current = dataSource->getCurrentPos();
    const int64_t wanted = std::clamp<int64_t>((relative ? current : 0) + position, header.dataOffset, dataEnd);
    const int64_t target = wanted - (wanted - header.dataOffset) % frameSize();
    dataSource->seek(static_cast<int>(target), false);
    return true;
}

bool cWavDecoder::seek(float seconds, bool relative) {
    if (!valid) return false;
    const double offset = static_cast<double>(seconds) * static_cast<double>(bytesPerSecond());
    // Toward the start also for backward moves.
    return setPosition(truncateToInt(std::floor(offset)), relative);
}

float cWavDecoder::getTotalTime() { return timeAt(getTotalSize()); }

int cWavDecoder::getTotalSize() { return dataSource != nullptr ? dataSource->getSize() : 0; }

int cWavDecoder::getCompressedSize() { return getTotalSize(); }

float cWavDecoder::getCurrentTime() { return timeAt(getCurrentPosition()); }

int cWavDecoder::getCurrentPosition() { return dataSource != nullptr ? dataSource->getCurrentPos() : 0; }

int cWavDecoder::getCurrentCompressedPosition() { return getCurrentPosition(); }

int64_t cWavDecoder::currentFrame() {
    if (!valid) return 0;
    return std::max<int64_t>(dataSource->getCurrentPos() - header.dataOffset, 0) / frameSize();
}

bool cWavDecoder::seekFrame(int64_t frame) {
    if (!valid) return false;
    const int64_t target = header.dataOffset + std::clamp<int64_t>(frame, 0, totalFrames()) * frameSize();
    return dataSource->seek(static_cast<int>(target), false);
}

int64_t cWavDecoder::totalFrames() { return valid ? (dataEnd - header.dataOffset) / frameSize() : 0; }

double cWavDecoder::timeOfFrame(int64_t frame) {
    const int64_t rate = bytesPerSecond();
    if (!valid || rate <= 0) return 0.0;
    return static_cast<double>(header.dataOffset + frame * frameSize()) / static_cast<double>(rate);
}

int64_t cWavDecoder::frameAtTime(double seconds) {
    if (!valid) return 0;
    const double frames = (seconds * static_cast<double>(bytesPerSecond()) - header.dataOffset) / frameSize();
    if (!(frames > 0.0)) return 0;
    return std::llround(std::min(frames, 9e15));
}

bool cWavDecoder::fileLoop(LoopFrames& loop) {
    if (hasLoop) loop = loopFrames;
    return hasLoop;
}

int cWavDecoder::frameSize() const { return header.channels * (header.bitsPerSample / 8); }

int64_t cWavDecoder::bytesPerSecond() const { return static_cast<int64_t>(header.sampleRate) * frameSize(); }

// Times count from the start of the file, header included.
float cWavDecoder::timeAt(int offset) const {
    const int64_t rate = bytesPerSecond();
    if (!valid || rate <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(offset) / static_cast<double>(rate));
}

}  // namespace velvox
