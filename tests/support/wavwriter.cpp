/*
 * Builds RIFF/WAVE files byte by byte from a WavLayout, so tests can make both well-formed and
 * deliberately broken headers. makeWav builds the fmt part and the data part as separate buffers,
 * each with its surrounding extra chunks. It computes the RIFF size from their lengths unless the
 * layout states one, then joins the two parts in either order. The other functions produce chunk
 * bodies, sample bytes and files to go with a layout.
 */
#include "support/wavwriter.h"

#include <fstream>

#include "support/signal.h"

namespace velvox_test {

namespace {

void putLittleEndian(Bytes& out, uint32_t value, int width) {
    // Writes the low width bytes of value, least significant first, so 0x1234 at width 2 gives
    // 0x34 0x12.
    for (int i = 0; i < width; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putTag(Bytes& out, const std::string& tag) {
    // Tags shorter than four characters are padded with spaces, and longer ones are cut to four.
    for (size_t i = 0; i < 4; ++i) out.push_back(i < tag.size() ? static_cast<unsigned char>(tag[i]) : ' ');
}

void putChunk(Bytes& out, const std::string& tag, const Bytes& body, std::optional<uint32_t> statedSize) {
    putTag(out, tag);
    // A stated size replaces the real body length in the header, which is how sizes that disagree
    // with the content are made.
    putLittleEndian(out, statedSize.value_or(static_cast<uint32_t>(body.size())), 4);
    out.insert(out.end(), body.begin(), body.end());
}

void putChunks(Bytes& out, const std::vector<WavChunk>& chunks) {
    for (const WavChunk& chunk : chunks) {
        putChunk(out, chunk.tag, chunk.body, std::nullopt);
        // The pad byte follows the body but is not counted in the chunk's stated size.
        if (chunk.pad && chunk.body.size() % 2 != 0) out.push_back(0);
    }
}

Bytes formatBody(const WavLayout& layout) {
    // Example: 2 channels of 16 bits give blockAlign 4, so the byte rate at 44100 Hz is 176400.
    const uint32_t blockAlign = layout.channels * layout.bitsPerSample / 8;
    Bytes body;
    putLittleEndian(body, layout.audioFormat, 2);
    putLittleEndian(body, layout.channels, 2);
    putLittleEndian(body, layout.sampleRate, 4);
    putLittleEndian(body, layout.sampleRate * blockAlign, 4);
    putLittleEndian(body, blockAlign, 2);
    putLittleEndian(body, layout.bitsPerSample, 2);
    // The extension becomes part of the fmt body, so the computed fmt size grows with it: 16 + 24
    // = 40 for an extensible header.
    body.insert(body.end(), layout.extraFormatBytes.begin(), layout.extraFormatBytes.end());
    return body;
}

}  // namespace

Bytes makeWav(const WavLayout& layout, size_t* dataOffset) {
    Bytes format;
    putChunks(format, layout.chunksBeforeFormat);
    putChunk(format, "fmt ", formatBody(layout), layout.formatSize);
    Bytes data;
    putChunks(data, layout.chunksBeforeData);
    putChunk(data, "data", layout.samples, layout.dataSize);
    // samplesEnd is taken before any pad byte, so the sample offset below is measured from the end
    // of the samples.
    const size_t samplesEnd = data.size();
    // The data chunk is padded only when more chunks follow, so an odd-length data chunk at the
    // end of the file stays unpadded.
    if (!layout.chunksAfterData.empty() && layout.samples.size() % 2 != 0) data.push_back(0);
    putChunks(data, layout.chunksAfterData);

    Bytes file;
    putTag(file, "RIFF");
    // The RIFF size counts the 4-byte WAVE tag and both parts, but not the 8-byte RIFF header
    // itself.
    putLittleEndian(file, layout.riffSize.value_or(static_cast<uint32_t>(4 + format.size() + data.size())), 4);
    putTag(file, "WAVE");
    const Bytes& first = layout.dataBeforeFormat ? data : format;
    const Bytes& second = layout.dataBeforeFormat ? format : data;
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), second.begin(), second.end());
    if (dataOffset != nullptr) {
        // 12 bytes covers the RIFF tag, the RIFF size and the WAVE tag. Subtracting the sample
        // count from samplesEnd skips any chunks before data and the 8-byte data header.
        const size_t dataStart = layout.dataBeforeFormat ? 12 : 12 + format.size();
        *dataOffset = dataStart + samplesEnd - layout.samples.size();
    }
    return file;
}

Bytes extensibleFormatExtension(uint16_t validBits, uint32_t channelMask, uint16_t subFormat) {
    // Together with the two bytes of subFormat, these 14 bytes make up the 16-byte GUID.
    static const unsigned char kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    Bytes extension;
    // 22 = 2 bytes of valid bits + 4 bytes of channel mask + 16 bytes of GUID.
    putLittleEndian(extension, 22, 2);
    putLittleEndian(extension, validBits, 2);
    putLittleEndian(extension, channelMask, 4);
    putLittleEndian(extension, subFormat, 2);
    extension.insert(extension.end(), kGuidTail, kGuidTail + sizeof(kGuidTail));
    return extension;
}

Bytes pcm16(const std::vector<int16_t>& samples) {
    Bytes out;
    out.reserve(samples.size() * 2);
    // The cast keeps the two's complement bits, so -1 is written as 0xFF 0xFF.
    for (int16_t sample : samples) putLittleEndian(out, static_cast<uint16_t>(sample), 2);
    return out;
}

Bytes tonePcm(double frequency, uint32_t sampleRate, uint16_t channels, uint16_t bitsPerSample, size_t frames) {
    const std::vector<int16_t> tone = makeTone(frequency, 0.5, sampleRate, frames);
    Bytes out;
    for (int16_t sample : tone) {
        for (uint16_t channel = 0; channel < channels; ++channel) {
            // 8-bit PCM is unsigned: the top byte is offset by 128, so 0 maps to 128, -16384 to 64
            // and 16383 to 191. Any width other than 8 is written as 16-bit.
            if (bitsPerSample == 8) out.push_back(static_cast<unsigned char>((sample >> 8) + 128));
            else putLittleEndian(out, static_cast<uint16_t>(sample), 2);
        }
    }
    return out;
}

Bytes samplerChunkBody(uint32_t loopStart, uint32_t loopEndInclusive, uint32_t loopCount) {
    Bytes body;
    // Manufacturer, product, sample period (22675 ns: 44.1 kHz), unity note
    // 60, pitch fraction, SMPTE format and offset, loop count, sampler data.
    const uint32_t fields[] = {0, 0, 22675, 60, 0, 0, 0, loopCount, 0};
    // The nine 4-byte fields make a 36-byte header; a loop record adds 24 more bytes.
    for (uint32_t field : fields) putLittleEndian(body, field, 4);
    // Any nonzero loopCount writes exactly one loop record, so a count above 1 states more loops
    // than the body holds.
    if (loopCount == 0) return body;
    // Cue id, type (forward), start, end, fraction, play count (for ever).
    const uint32_t loop[] = {0, 0, loopStart, loopEndInclusive, 0, 0};
    for (uint32_t field : loop) putLittleEndian(body, field, 4);
    return body;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so a failed write shows up in good().
    out.close();
    return out.good();
}

}  // namespace velvox_test
