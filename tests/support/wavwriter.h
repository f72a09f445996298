#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velvox_test {

using Bytes = std::vector<unsigned char>;

// A chunk other than "fmt " and "data", written exactly as given: no pad byte
// is added, so a body of odd length moves every later tag off the 4-byte grid.
struct WavChunk {
    std::string tag;  // four characters
    Bytes body;
};

// What a RIFF/WAVE file holds and how its header is laid out. The header
// fields are worked out from the rest unless a case overrides them, which is
// how broken headers are made.
struct WavLayout {
    uint32_t sampleRate = 44100;
    uint16_t channels = 1;
    uint16_t bitsPerSample = 16;
    Bytes samples;  // interleaved PCM, written as the data chunk's body

    std::vector<WavChunk> chunksBeforeFormat;
    std::vector<WavChunk> chunksBeforeData;
    bool dataBeforeFormat = false;
    Bytes extraFormatBytes;  // appended to the 16-byte fmt body

    uint16_t audioFormat = 1;
    std::optional<uint32_t> riffSize;
    std::optional<uint32_t> formatSize;
    std::optional<uint32_t> dataSize;
};

// The file's bytes; dataOffset, when given, receives the offset of the first
// sample byte.
Bytes makeWav(const WavLayout& layout, size_t* dataOffset = nullptr);

// PCM bytes of 16-bit samples (little-endian) and of a sine tone in any of
// the engine's sample layouts, every channel carrying the same tone.
Bytes pcm16(const std::vector<int16_t>& samples);
Bytes tonePcm(double frequency, uint32_t sampleRate, uint16_t channels, uint16_t bitsPerSample, size_t frames);

// Writes bytes to a file; returns whether all of them were written.
bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace velvox_test
