/*
 * Numeric helpers for checking audio in tests. makeTone generates 16-bit sine samples, and toMono
 * turns interleaved 8- or 16-bit PCM bytes into mono doubles in [-1, 1). goertzelPower,
 * dominantFrequency, energy and rmsLevel then measure those samples.
 */
#include "support/signal.h"

#include <cmath>

namespace velvox_test {

std::vector<int16_t> makeTone(double frequency, double amplitude, unsigned int sampleRate, size_t sampleCount) {
    std::vector<int16_t> samples(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        // Scaled by 32767 and rounded: amplitude 0.5 peaks at lround(16383.5) = 16384.
        samples[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / sampleRate)));
    }
    return samples;
}

std::vector<double> toMono(const std::vector<unsigned char>& bytes, unsigned int bitsPerSample, unsigned int channels) {
    const size_t bytesPerSample = bitsPerSample / 8;
    const size_t frameSize = bytesPerSample * channels;
    std::vector<double> mono;
    // bitsPerSample below 8, or zero channels, gives frameSize 0 and an empty result instead of a
    // division by zero.
    if (frameSize == 0) return mono;
    mono.reserve(bytes.size() / frameSize);
    // A trailing partial frame is dropped.
    for (size_t offset = 0; offset + frameSize <= bytes.size(); offset += frameSize) {
        double sum = 0.0;
        for (unsigned int channel = 0; channel < channels; ++channel) {
            const unsigned char* sample = &bytes[offset + channel * bytesPerSample];
            if (bytesPerSample == 1) {
                // 8-bit PCM is unsigned with 128 as silence; the 16-bit branch reads little-endian
                // signed samples.
                sum += (static_cast<int>(sample[0]) - 128) / 128.0;
            } else {
                sum += static_cast<int16_t>(sample[0] | (sample[1] << 8)) / 32768.0;
            }
        }
        mono.push_back(sum / channels);
    }
    return mono;
}

// Goertzel recurrence s[n] = x[n] + 2cos(ω)s[n-1] − s[n-2]. The returned value is the squared
// magnitude at that frequency, unnormalized, so it grows with the sample count.
double goertzelPower(const std::vector<double>& samples, double frequency, unsigned int sampleRate) {
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / sampleRate);
    double previous = 0.0, beforePrevious = 0.0;
    for (double sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

double dominantFrequency(const std::vector<double>& samples, unsigned int sampleRate, double low, double high) {
    double best = low, bestPower = -1.0;
    // A coarse 5 Hz scan over [low, high], then a 0.5 Hz scan within ±5 Hz of the best coarse
    // frequency. The fine scan keeps the coarse power as its bar, so the coarse result stands
    // unless a fine step beats it.
    for (double frequency = low; frequency <= high; frequency += 5.0) {
        const double power = goertzelPower(samples, frequency, sampleRate);
        if (power > bestPower) bestPower = power, best = frequency;
    }
    const double coarse = best;
    for (double frequency = coarse - 5.0; frequency <= coarse + 5.0; frequency += 0.5) {
        const double power = goertzelPower(samples, frequency, sampleRate);
        if (power > bestPower) bestPower = power, best = frequency;
    }
    return best;
}

// Sum of squares, not divided by the count, so it grows with length; rmsLevel is the normalized
// measure.
double energy(const std::vector<double>& samples) {
    double sum = 0.0;
    for (double sample : samples) sum += sample * sample;
    return sum;
}

double rmsLevel(const std::vector<double>& samples) {
    // Empty input gives 0 rather than dividing by zero.
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (double sample : samples) sum += sample * sample;
    return std::sqrt(sum / samples.size());
}

}  // namespace velvox_test
