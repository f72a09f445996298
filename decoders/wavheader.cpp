#include "decoders/wavheader.h"

#include <cstring>

namespace velvox {

namespace {

constexpr int32_t kMinimumRiffSize = 44;
constexpr uint32_t kMinimumFormatSize = 16;
constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kExtensibleFormat = 0xFFFE;
// The extensible format chunk: the 16 common bytes, then the size of the
// extension (at least 22), valid bits, channel mask and the sub-format GUID.
constexpr uint32_t kExtensibleFormatSize = 40;
constexpr uint16_t kMinimumExtensionSize = 22;
// KSDATAFORMAT_SUBTYPE_PCM after its first two bytes (the format tag, 1).
constexpr unsigned char kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr int kFirstChunk = 12;
constexpr int kChunkHeaderSize = 8;
// Bytes that must follow the "fmt " tag for the common fields to fit.
constexpr int kFormatFieldsAfterTag = 16;

// A short read means the header ends early: the field is missing, never
// partly read.
bool readExactly(IDataSource* stream, void* output, int size) { return stream->read(output, size) == size; }

uint32_t littleEndian(const unsigned char* bytes, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

bool readUint16(IDataSource* stream, uint16_t& value) {
    unsigned char bytes[2];
    if (!readExactly(stream, bytes, 2)) return false;
    value = static_cast<uint16_t>(littleEndian(bytes, 2));
    return true;
}

bool readUint32(IDataSource* stream, uint32_t& value) {
    unsigned char bytes[4];
    if (!readExactly(stream, bytes, 4)) return false;
    value = littleEndian(bytes, 4);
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

// Chunk identifiers are four printable ASCII characters; anything else means
// the walk has lost its way.
bool looksLikeTag(const unsigned char* tag) {
    for (int i = 0; i < 4; ++i) {
        if (tag[i] < 0x20 || tag[i] > 0x7E) return false;
    }
    return true;
}

bool seekTo(IDataSource* stream, int64_t position) {
    return position >= 0 && position <= stream->getSize() && stream->seek(static_cast<int>(position), false);
}

// Chunks that WAV writers commonly put in a file.
bool isKnownTag(const unsigned char* tag) {
    static const char* const kKnown[] = {"fmt ", "data", "LIST", "fact", "cue ", "bext", "JUNK", "junk", "PAD ",
                                         "smpl", "inst", "id3 ", "ID3 ", "iXML", "acid", "PEAK", "cart", "DISP"};
    for (const char* known : kKnown) {
        if (std::memcmp(tag, known, 4) == 0) return true;
    }
    return false;
}

// How well a chunk header at the position fits: 0 when none can stand there
// (no tag, or a size that leads outside the stream; a data chunk may claim
// more than the stream holds, as files cut short do), 2 for a chunk that
// writers commonly write, 1 for any other.
int chunkFitAt(IDataSource* stream, int64_t position) {
    unsigned char chunk[kChunkHeaderSize];
    if (!seekTo(stream, position) || !readExactly(stream, chunk, kChunkHeaderSize) || !looksLikeTag(chunk)) {
        return 0;
    }
    const int64_t end = position + kChunkHeaderSize + littleEndian(chunk + 4, 4);
    if (std::memcmp(chunk, "data", 4) != 0 && end > stream->getSize()) return 0;
    return isKnownTag(chunk) ? 2 : 1;
}

// Reads the format chunk's body, which starts at the stream's position and
// is formatSize bytes long, into the header; false for a format this engine
// does not play.
bool readFormat(IDataSource* stream, uint32_t formatSize, WavHeader& header) {
    uint16_t audioFormat = 0;
    if (formatSize < kMinimumFormatSize || !readUint16(stream, audioFormat)) return false;
    if (!readUint16(stream, header.channels) || (header.channels != 1 && header.channels != 2)) return false;
    if (!readInt32(stream, header.sampleRate) || !readInt32(stream, header.byteRate) ||
        !readUint16(stream, header.blockAlign) || !readUint16(stream, header.bitsPerSample)) {
        return false;
    }
    if (header.bitsPerSample != 8 && header.bitsPerSample != 16) return false;
    if (audioFormat == kPcmFormat) return true;
    if (audioFormat != kExtensibleFormat || formatSize < kExtensibleFormatSize) return false;
    // The samples of an extensible PCM stream are laid out as plain PCM; a
    // container of 16 bits with fewer valid bits still plays as 16-bit.
    uint16_t extensionSize = 0, validBits = 0, subFormat = 0;
    uint32_t channelMask = 0;
    unsigned char guidTail[sizeof(kPcmGuidTail)];
    return readUint16(stream, extensionSize) && extensionSize >= kMinimumExtensionSize &&
           readUint16(stream, validBits) && validBits <= header.bitsPerSample && readUint32(stream, channelMask) &&
           readUint16(stream, subFormat) && subFormat == kPcmFormat &&
           readExactly(stream, guidTail, sizeof(guidTail)) &&
           std::memcmp(guidTail, kPcmGuidTail, sizeof(kPcmGuidTail)) == 0;
}

// Walks the chunk list from offset 12 by the chunks' sizes; true when the
// header holds a playable format and the data's place. False also when the
// list does not hold together: a size that leads outside the stream or onto
// no tag, or no data or format chunk before the end.
bool walkChunks(IDataSource* stream, WavHeader& header) {
    const int64_t size = stream->getSize();
    int64_t position = kFirstChunk;
    int64_t dataOffset = -1;
    uint32_t dataSize = 0;
    bool formatFound = false;
    // Once the format and the data are known the header is complete; the
    // walk goes on only to find a sampler chunk after the data, and a list
    // that stops holding together there still leaves the header complete.
    auto complete = [&] {
        if (!formatFound || dataOffset < 0) return false;
        header.dataOffset = static_cast<int32_t>(dataOffset);
        header.dataSize = dataSize;
        return true;
    };
    while (position + kChunkHeaderSize <= size) {
        unsigned char chunk[kChunkHeaderSize];
        if (!seekTo(stream, position) || !readExactly(stream, chunk, kChunkHeaderSize) || !looksLikeTag(chunk)) {
            return complete();
        }
        const uint32_t chunkSize = littleEndian(chunk + 4, 4);
        const int64_t body = position + kChunkHeaderSize;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !formatFound) {
            if (!readFormat(stream, chunkSize, header)) return false;
            formatFound = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && dataOffset < 0) {
            dataOffset = body;
            dataSize = chunkSize;
        } else if (std::memcmp(chunk, "smpl", 4) == 0 && header.samplerOffset < 0 && body + chunkSize <= size) {
            header.samplerOffset = static_cast<int32_t>(body);
            header.samplerSize = chunkSize;
        }
        int64_t next = body + chunkSize;
        // A data chunk that claims more than the stream holds ends the list.
        if (complete() && next >= size) return true;
        // The pad byte after an odd-sized chunk; some writers leave it out,
        // which shows as a chunk that starts one byte early.
        if ((chunkSize & 1) != 0 && chunkFitAt(stream, next + 1) >= chunkFitAt(stream, next)) ++next;
        position = next;
    }
    return complete();
}

// Scans from offset 12 in steps of 4 bytes; on success the stream stands just
// after the tag.
bool findTagOnGrid(IDataSource* stream, const char* tag) {
    stream->seek(kFirstChunk, false);
    char candidate[4];
    // A short read is the end of the stream, even where the stream claims a
    // larger size (a file that shrank after it was measured).
    while (readExactly(stream, candidate, 4)) {
        if (std::memcmp(candidate, tag, 4) == 0) return true;
        if (stream->getCurrentPos() >= stream->getSize()) return false;
    }
    return false;
}

// The search for damaged files: the first "fmt " and the first "data" on the
// 4-byte grid, wherever they stand.
bool searchGrid(IDataSource* stream, WavHeader& header) {
    if (!findTagOnGrid(stream, "fmt ")) return false;
    if (stream->getCurrentPos() >= stream->getSize() - kFormatFieldsAfterTag) return false;
    int32_t formatSize = 0;
    if (!readInt32(stream, formatSize) || formatSize < static_cast<int32_t>(kMinimumFormatSize)) return false;
    if (!readFormat(stream, static_cast<uint32_t>(formatSize), header)) return false;
    if (!findTagOnGrid(stream, "data") || !readUint32(stream, header.dataSize)) return false;
    header.dataOffset = stream->getCurrentPos();
    return true;
}

}  // namespace

bool readWavHeader(IDataSource* stream, WavHeader& header) {
    if (stream == nullptr) return false;
    stream->seek(0, false);
    int32_t riffSize = 0;
    if (!readTag(stream, "RIFF") || !readInt32(stream, riffSize) || riffSize < kMinimumRiffSize ||
        !readTag(stream, "WAVE")) {
        return false;
    }
    WavHeader walked;
    if (walkChunks(stream, walked)) {
        header = walked;
        return stream->seek(header.dataOffset, false);
    }
    header = WavHeader();
    return searchGrid(stream, header);
}

}  // namespace velvox
