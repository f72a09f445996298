#pragma once

// Writes interleaved PCM as a plain RIFF/WAVE file; shared by the examples.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace example {

inline void writeLittleEndian(std::FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xff), file);
}

inline bool writeWav(const char* path, const std::vector<unsigned char>& pcm, unsigned int rate,
                     unsigned int channels, unsigned int bits) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const uint32_t blockAlign = channels * bits / 8;
    std::fwrite("RIFF", 1, 4, file);
    writeLittleEndian(file, 36 + static_cast<uint32_t>(pcm.size()), 4);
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
    return std::fclose(file) == 0 && written;
}

}  // namespace example
