#pragma once

#include <string>
#include <vector>

namespace velvox_test {

// What OpenAL Soft's wave writer produced, as mono samples in [-1, 1].
struct RecordedMix {
    unsigned int sampleRate = 0;
    unsigned int channels = 0;
    std::vector<double> mono;

    double seconds() const { return sampleRate != 0 ? static_cast<double>(mono.size()) / sampleRate : 0.0; }
};

// Reads a 16-bit PCM or 32-bit float WAV file (plain or extensible header).
// The data chunk runs to the end of the file when its size was never filled
// in. Returns a mix with no samples when the file cannot be read.
RecordedMix readWaveFile(const std::string& path);

// The stretches of the mix whose level (RMS over 10 ms windows) rises above
// the threshold, as (start, end) in seconds.
std::vector<std::pair<double, double>> audibleStretches(const RecordedMix& mix, double threshold = 0.02);

// The samples of the mix between two times in seconds (clamped to the mix).
std::vector<double> samplesBetween(const RecordedMix& mix, double from, double to);

// Every hearing of one sound adds the same energy to the mix, however closely
// the hearings follow each other. With the sound heard once on its own
// first, followed by silence, this counts the hearings after that first one
// (a fraction when one was cut short); -1 when the mix has no such start.
double hearingsAfterTheFirst(const RecordedMix& mix);

// The config text that makes OpenAL Soft write its mix, 16-bit stereo at
// 44100 Hz, to the given file.
std::string waveWriterConfig(const std::string& outputFile, const std::string& extraGeneralKeys = "");

}  // namespace velvox_test
