#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/wavwriter.h"

namespace velvox_test {

// One logical Ogg Vorbis stream: a sine tone per channel.
struct OggLink {
    unsigned int channels = 1;
    unsigned int sampleRate = 44100;
    double seconds = 0.25;
    // Tone of channel c: frequencies[c % size].
    std::vector<double> frequencies = {440.0};
    double amplitude = 0.5;
    float quality = 0.4f;  // vorbisenc VBR quality, -0.1 to 1
    // Bytes of packet data after which a page is written out. Small pages
    // give even a short tone several audio pages, as a long sound has
    // (vorbisfile skips the first link of a chain whose audio fits in a
    // single page); encoders writing files use 4096.
    int pageFill = 256;
    // Comments ("NAME=value") written into the comment header.
    std::vector<std::string> comments = {};
    // When set, the samples of every channel instead of the tones: the value
    // in [-1, 1] at a frame.
    std::function<double(long frame)> signal = nullptr;
};

// Encodes one link with libvorbisenc; serial tells logical streams apart.
Bytes encodeOgg(const OggLink& link, int serial = 1);

// A chained stream: the links encoded one after another.
Bytes encodeOggChain(const std::vector<OggLink>& links);

// Byte offsets of the Ogg pages ("OggS" capture patterns) in a stream.
std::vector<size_t> oggPageOffsets(const Bytes& stream);

}  // namespace velvox_test
