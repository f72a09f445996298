#include "decoders/wavdecoder.h"

#include <algorithm>
#include <cstring>

#include "decoders/narrowing.h"

namespace velvox {

namespace {

constexpr int32_t kMinimumRiffSize = 44;
constexpr int32_t kMinimumFormatSize = 16;
constexpr uint16_t kPcmFormat = 1;
// Bytes that must follow the "fmt " tag's size field for its fields to fit.
constexpr int kFormatFieldsAfterTag = 16;

// A short read means the header ends early: the field is missing, never
// partly read.
bool readExactly(IDataSource* stream, void* output, int size) { return stream->read(output, size) == size; }

bool readUint16(IDataSource* stream, uint16_t& value) {
    unsigned char bytes[2];
    if (!readExactly(stream, bytes, 2)) return false;
    value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool readUint32(IDataSource* stream, uint32_t& value) {
    unsigned char bytes[4];
    if (!readExactly(stream, bytes, 4)) return false;
    value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
            (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool readInt32(IDataSource* stream, int32_t& value) {
    uint32_t bits;
    if (!readUint32(stream, bits)) return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool readTag(IDataSource* stream, const char* expected) {
    char tag[4];
    return readExactly(stream, tag, 4) && std::memcmp(tag, expected, 4) == 0;
}

}  // namespace

cWavDecoder::cWavDecoder(IDataSource* stream) : IAudioDecoder(stream) { valid = parse(); }

bool cWavDecoder::parse() {
    if (dataSource == nullptr) return false;
    dataSource->seek(0, false);
    int32_t riffSize = 0;
    if (!readTag(dataSource, "RIFF") || !readInt32(dataSource, riffSize) || riffSize < kMinimumRiffSize ||
        !readTag(dataSource, "WAVE")) {
        return false;
    }
    const int scanStart = dataSource->getCurrentPos();
    if (!findTag("fmt ", scanStart) || !parseFormatChunk()) return false;
    if (!findTag("data", scanStart) || !readUint32(dataSource, dataSize)) return false;
    dataOffset = dataSource->getCurrentPos();
    const int64_t chunkEnd = static_cast<int64_t>(dataOffset) + dataSize;
    dataEnd = static_cast<int32_t>(std::min<int64_t>(chunkEnd, dataSource->getSize()));
    return true;
}

// Reads the fields that follow the "fmt " tag; the stream stands just after it.
bool cWavDecoder::parseFormatChunk() {
    if (dataSource->getCurrentPos() >= dataSource->getSize() - kFormatFieldsAfterTag) return false;
    int32_t formatSize = 0;
    uint16_t audioFormat = 0;
    if (!readInt32(dataSource, formatSize) || formatSize < kMinimumFormatSize) return false;
    if (!readUint16(dataSource, audioFormat) || audioFormat != kPcmFormat) return false;
    if (!readUint16(dataSource, channels) || (channels != 1 && channels != 2)) return false;
    if (!readInt32(dataSource, sampleRate) || !readInt32(dataSource, byteRate) ||
        !readUint16(dataSource, blockAlign)) {
        return false;
    }
    return readUint16(dataSource, bitsPerSample) && (bitsPerSample == 8 || bitsPerSample == 16);
}

// Scans from scanStart in steps of 4 bytes; on success the stream stands just
// after the tag.
bool cWavDecoder::findTag(const char* tag, int scanStart) {
    dataSource->seek(scanStart, false);
    char candidate[4];
    // A short read is the end of the stream, even where the stream claims a
    // larger size (a file that shrank after it was measured).
    while (readExactly(dataSource, candidate, 4)) {
        if (std::memcmp(candidate, tag, 4) == 0) return true;
        if (dataSource->getCurrentPos() >= dataSource->getSize()) return false;
    }
    return false;
}

AudioFormat cWavDecoder::getFormat() {
    if (!valid) return Mono8;
    if (channels == 1) return bitsPerSample == 8 ? Mono8 : Mono16;
    return bitsPerSample == 8 ? Stereo8 : Stereo16;
}

int cWavDecoder::getFrequency() { return valid ? sampleRate : 0; }

int cWavDecoder::readAudioData(void* output, int amount) {
    if (!valid) return 0;
    int64_t position = dataSource->getCurrentPos();
    if (position > dataEnd) return 0;
    if (position < dataOffset) {
        dataSource->seek(dataOffset, false);
        position = dataSource->getCurrentPos();
    }
    const int64_t allowed = std::clamp<int64_t>(dataEnd - position, 0, std::max(amount, 0));
    return dataSource->read(output, static_cast<int>(allowed));
}

bool cWavDecoder::setPosition(int position, bool relative) {
    if (!valid) return false;
    const int64_t current = relative ? dataSource->getCurrentPos() : 0;
    const int64_t target = std::clamp<int64_t>(current + position, dataOffset, dataEnd);
    dataSource->seek(static_cast<int>(target - current), relative);
    return true;
}

bool cWavDecoder::seek(float seconds, bool relative) {
    if (!valid) return false;
    const double offset = static_cast<double>(seconds) * static_cast<double>(bytesPerSecond());
    return setPosition(truncateToInt(offset), relative);
}

float cWavDecoder::getTotalTime() { return timeAt(getTotalSize()); }

int cWavDecoder::getTotalSize() { return dataSource != nullptr ? dataSource->getSize() : 0; }

int cWavDecoder::getCompressedSize() { return getTotalSize(); }

float cWavDecoder::getCurrentTime() { return timeAt(getCurrentPosition()); }

int cWavDecoder::getCurrentPosition() { return dataSource != nullptr ? dataSource->getCurrentPos() : 0; }

int cWavDecoder::getCurrentCompressedPosition() { return getCurrentPosition(); }

int64_t cWavDecoder::bytesPerSecond() const {
    return static_cast<int64_t>(sampleRate) * channels * (bitsPerSample / 8);
}

// Times count from the start of the file, header included.
float cWavDecoder::timeAt(int offset) const {
    const int64_t rate = bytesPerSecond();
    if (!valid || rate <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(offset) / static_cast<double>(rate));
}

}  // namespace velvox
