#pragma once

#include <cstdint>

#include "velvox/idatasource.h"

namespace velvox {

// What the header of a playable RIFF/WAVE stream says: 8- or 16-bit PCM in
// one or two channels, and where the samples lie.
struct WavHeader {
    uint16_t channels = 0;
    int32_t sampleRate = 0;
    int32_t byteRate = 0;     // as stored; not used for playing
    uint16_t blockAlign = 0;  // as stored; not used for playing
    uint16_t bitsPerSample = 0;
    // As the file states it. Unsigned: writers that stream a WAV of unknown
    // length store 0xFFFFFFFF here.
    uint32_t dataSize = 0;
    int32_t dataOffset = 0;  // byte offset of the first sample in the stream
    // The sampler ("smpl") chunk's body, where the chunk walk found one
    // (it may stand before or after the data); -1 when none was found.
    int32_t samplerOffset = -1;
    uint32_t samplerSize = 0;
};

// Reads the header of a RIFF/WAVE stream. The chunk list is walked by its
// sizes (with the pad byte after an odd-sized chunk, or without it where a
// writer left it out), so any chunk may stand before the data. Where the
// walk fails on a damaged file, the tags are searched for on a 4-byte grid
// from offset 12 instead, which is how such files have always been read.
// The format chunk may be 16 bytes or longer (18, 40, ...) and hold PCM or
// WAVE_FORMAT_EXTENSIBLE with a PCM sub-format. Returns false when the stream
// is not RIFF/WAVE or holds no format this engine plays.
bool readWavHeader(IDataSource* stream, WavHeader& header);

}  // namespace velvox
