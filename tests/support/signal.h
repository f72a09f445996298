#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velvox_test {

// Mono 16-bit sine samples.
std::vector<int16_t> makeTone(double frequency, double amplitude, unsigned int sampleRate, size_t sampleCount);

// Interleaved frames of a raw byte block as mono doubles in [-1, 1]: 8-bit
// unsigned or 16-bit signed, the channels of each frame averaged.
std::vector<double> toMono(const std::vector<unsigned char>& bytes, unsigned int bitsPerSample, unsigned int channels);

// Power of one frequency in the samples (Goertzel filter).
double goertzelPower(const std::vector<double>& samples, double frequency, unsigned int sampleRate);

// The frequency, in steps of 1 Hz between low and high, with the greatest
// power, refined around the peak.
double dominantFrequency(const std::vector<double>& samples, unsigned int sampleRate, double low = 50.0,
                         double high = 5000.0);

// Sum of the squared samples.
double energy(const std::vector<double>& samples);

// Root mean square of the samples.
double rmsLevel(const std::vector<double>& samples);

}  // namespace velvox_test
