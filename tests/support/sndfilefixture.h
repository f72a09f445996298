#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/wavwriter.h"

namespace velvox_test {

// A sound that libsndfile writes in one of its formats: every channel a sine
// tone (channel c takes frequencies[c % size]) at the given peak level.
struct SndfileSound {
    int format = 0;  // SF_FORMAT_* container | encoding
    int channels = 1;
    int sampleRate = 44100;
    double seconds = 0.3;
    std::vector<double> frequencies = {440.0};
    double amplitude = 0.5;
};

// The file's bytes, written by libsndfile itself; empty when libsndfile
// cannot write the format.
Bytes encodeWithSndfile(const SndfileSound& sound);

// A file decoded by libsndfile alone (sf_open on a path, sf_readf_short;
// float and double samples read as floats and scaled from full scale 1.0),
// the reference the engine's decoder is held to.
struct SndfileDecode {
    bool opened = false;
    int channels = 0;
    int sampleRate = 0;
    long long frames = 0;
    std::vector<int16_t> samples;  // interleaved, every channel
};
SndfileDecode decodeWithSndfile(const Bytes& file);

}  // namespace velvox_test
