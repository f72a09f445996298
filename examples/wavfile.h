#pragma once

// Writes interleaved PCM as a plain RIFF/WAVE file; shared by the examples.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace example {

inline void writeLittleEndian(std::FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xff), file);
}

// A loop section in sample frames, from start up to, not including, end.
struct WavLoop {
    uint32_t start;
    uint32_t end;
};

// With a loop, a sampler ("smpl") chunk after the samples carries it, with
// the end frame inclusive as the chunk stores it.
inline bool writeWav(const char* path, const std::vector<unsigned char>& pcm, unsigned int rate,
                     unsigned int channels, unsigned int bits, const WavLoop* loop = nullptr) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const uint32_t blockAlign = channels * bits / 8;
    const uint32_t padding = pcm.size() % 2;
    const uint32_t samplerSize = loop != nullptr ? 8 + 36 + 24 : 0;
    std::fwrite("RIFF", 1, 4, file);
    writeLittleEndian(file, 36 + static_cast<uint32_t>(pcm.size()) + padding + samplerSize, 4);
    std::fwrite("WAVEfmt ", 1, 8, file);
    writeLittleEndian(file, 16, 4);
    writeLittleEndian(file, 1, 2);  // PCM
    writeLittleEndian(file, channels, 2);
    writeLittleEndian(file, rate, 4);
    writeLittleEndian(file, rate * blockAlign, 4);
    writeLittleEndian(file, blockAlign, 2);
    writeLittleEndian(file, bits, 2);
    std::fwrite("data", 1, 4, file);
    writeLittleEndian(file, static_cast<uint32_t>(pcm.size()), 4);
    const bool written = std::fwrite(pcm.data(), 1, pcm.size(), file) == pcm.size();
    if (loop != nullptr) {
        if (padding != 0) std::fputc(0, file);
        std::fwrite("smpl", 1, 4, file);
        writeLittleEndian(file, 36 + 24, 4);
        // Manufacturer, product, sample period in ns, unity note, pitch
        // fraction, SMPTE format and offset, one loop, no sampler data.
        const uint32_t fields[] = {0, 0, 1000000000u / rate, 60, 0, 0, 0, 1, 0};
        for (uint32_t field : fields) writeLittleEndian(file, field, 4);
        // Cue id, forward loop, start, inclusive end, fraction, for ever.
        const uint32_t loopFields[] = {0, 0, loop->start, loop->end - 1, 0, 0};
        for (uint32_t field : loopFields) writeLittleEndian(file, field, 4);
    }
    return std::fclose(file) == 0 && written;
}

}  // namespace example
