#include "support/wavwriter.h"

#include <fstream>

#include "support/signal.h"

namespace velvox_test {

namespace {

void putLittleEndian(Bytes& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putTag(Bytes& out, const std::string& tag) {
    for (size_t i = 0; i < 4; ++i) out.push_back(i < tag.size() ? static_cast<unsigned char>(tag[i]) : ' ');
}

void putChunk(Bytes& out, const std::string& tag, const Bytes& body, std::optional<uint32_t> statedSize) {
    putTag(out, tag);
    putLittleEndian(out, statedSize.value_or(static_cast<uint32_t>(body.size())), 4);
    out.insert(out.end(), body.begin(), body.end());
}

void putChunks(Bytes& out, const std::vector<WavChunk>& chunks) {
    for (const WavChunk& chunk : chunks) putChunk(out, chunk.tag, chunk.body, std::nullopt);
}

Bytes formatBody(const WavLayout& layout) {
    const uint32_t blockAlign = layout.channels * layout.bitsPerSample / 8;
    Bytes body;
    putLittleEndian(body, layout.audioFormat, 2);
    putLittleEndian(body, layout.channels, 2);
    putLittleEndian(body, layout.sampleRate, 4);
    putLittleEndian(body, layout.sampleRate * blockAlign, 4);
    putLittleEndian(body, blockAlign, 2);
    putLittleEndian(body, layout.bitsPerSample, 2);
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

    Bytes file;
    putTag(file, "RIFF");
    putLittleEndian(file, layout.riffSize.value_or(static_cast<uint32_t>(4 + format.size() + data.size())), 4);
    putTag(file, "WAVE");
    const Bytes& first = layout.dataBeforeFormat ? data : format;
    const Bytes& second = layout.dataBeforeFormat ? format : data;
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), second.begin(), second.end());
    if (dataOffset != nullptr) {
        const size_t dataEnd = layout.dataBeforeFormat ? 12 + data.size() : file.size();
        *dataOffset = dataEnd - layout.samples.size();
    }
    return file;
}

Bytes pcm16(const std::vector<int16_t>& samples) {
    Bytes out;
    out.reserve(samples.size() * 2);
    for (int16_t sample : samples) putLittleEndian(out, static_cast<uint16_t>(sample), 2);
    return out;
}

Bytes tonePcm(double frequency, uint32_t sampleRate, uint16_t channels, uint16_t bitsPerSample, size_t frames) {
    const std::vector<int16_t> tone = makeTone(frequency, 0.5, sampleRate, frames);
    Bytes out;
    for (int16_t sample : tone) {
        for (uint16_t channel = 0; channel < channels; ++channel) {
            if (bitsPerSample == 8) out.push_back(static_cast<unsigned char>((sample >> 8) + 128));
            else putLittleEndian(out, static_cast<uint16_t>(sample), 2);
        }
    }
    return out;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out.good();
}

}  // namespace velvox_test
