#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velvox_test {

using Bytes = std::vector<unsigned char>;

// A chunk other than "fmt " and "data". Without pad, it is written exactly
// as given, so a body of odd length moves every later tag by one byte (as
// writers that forget the pad byte do); with pad, an odd body is followed by
// the pad byte that RIFF asks for.
struct WavChunk {
    std::string tag;  // four characters
    Bytes body;
    bool pad = false;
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
    std::vector<WavChunk> chunksAfterData;

    uint16_t audioFormat = 1;
    std::optional<uint32_t> riffSize;
    std::optional<uint32_t> formatSize;
    std::optional<uint32_t> dataSize;
};

// The file's bytes; dataOffset, when given, receives the offset of the first
// sample byte.
Bytes makeWav(const WavLayout& layout, size_t* dataOffset = nullptr);

// The fmt chunk of WAVE_FORMAT_EXTENSIBLE: set audioFormat to 0xFFFE and
// extraFormatBytes to this (extension size 22, valid bits, channel mask and
// the sub-format GUID whose first two bytes are subFormat; 1 is PCM).
Bytes extensibleFormatExtension(uint16_t validBits, uint32_t channelMask, uint16_t subFormat = 1);
constexpr uint16_t kExtensibleFormat = 0xFFFE;

// PCM bytes of 16-bit samples (little-endian) and of a sine tone in any of
// the engine's sample layouts, every channel carrying the same tone.
Bytes pcm16(const std::vector<int16_t>& samples);
Bytes tonePcm(double frequency, uint32_t sampleRate, uint16_t channels, uint16_t bitsPerSample, size_t frames);

// The body of a sampler ("smpl") chunk with one loop, or with the stated
// loop count and no loop records (as a broken writer leaves it). The end
// frame is inclusive, as the chunk stores it.
Bytes samplerChunkBody(uint32_t loopStart, uint32_t loopEndInclusive, uint32_t loopCount = 1);

// Writes bytes to a file; returns whether all of them were written.
bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace velvox_test
