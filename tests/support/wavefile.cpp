/*
 * Reads the wave file written by OpenAL Soft's wave writer as mono samples, then measures it.
 * readWaveFile walks the RIFF chunks, keeping the fmt fields until it meets the data chunk, and
 * averages each frame's channels. audibleStretches finds loud stretches from the RMS of 10 ms
 * windows. hearingsAfterTheFirst compares the energy before and after a split point. Every
 * function after readWaveFile works only on the RecordedMix it returns, so sampleRate and mono
 * must belong together.
 */
#include "support/wavefile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "support/openalconfig.h"
#include "support/signal.h"

namespace velvox_test {

namespace {
// The top byte is widened to uint32_t first, so the shift into bit 31 happens on an unsigned
// value.
uint32_t read32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

RecordedMix readWaveFile(const std::string& path) {
    RecordedMix mix;
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
        return mix;
    }
    unsigned int formatTag = 0, bits = 0;
    size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const unsigned char* chunk = &bytes[offset];
        // Each chunk is a 4-byte tag followed by a 4-byte little-endian body size.
        const uint32_t size = read32(chunk + 4);
        // The 16 body bytes are needed for the fields read here: format tag at 8, channels at 10,
        // rate at 12 and bits per sample at 22 from the tag.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && offset + 8 + 16 <= bytes.size()) {
            formatTag = read16(chunk + 8);
            mix.channels = read16(chunk + 10);
            mix.sampleRate = read32(chunk + 12);
            bits = read16(chunk + 22);
            // In an extensible header, the sub-format GUID starts 24 bytes into the fmt body,
            // after the extension size, the valid bits and the channel mask.
            if (formatTag == 0xFFFE && size >= 40) formatTag = read16(chunk + 8 + 24);  // extensible: sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            size_t end = offset + 8 + size;
            // A size of 0, or one that runs past the file, is taken as never filled in, so the
            // samples run to the end of the file.
            if (size == 0 || end > bytes.size()) end = bytes.size();
            const size_t sampleBytes = bits / 8;
            const size_t frameBytes = sampleBytes * mix.channels;
            // This catches a data chunk that arrives before any usable fmt chunk, while bits or
            // channels are still 0.
            if (frameBytes == 0) return mix;
            for (size_t frame = offset + 8; frame + frameBytes <= end; frame += frameBytes) {
                double sum = 0.0;
                for (unsigned int channel = 0; channel < mix.channels; ++channel) {
                    const unsigned char* sample = &bytes[frame + channel * sampleBytes];
                    // Only 32-bit float (tag 3) and 16-bit samples are summed; any other layout
                    // adds 0 to the frame.
                    if (formatTag == 3 && bits == 32) {
                        float value;
                        std::memcpy(&value, sample, 4);
                        sum += value;
                    } else if (bits == 16) {
                        sum += static_cast<int16_t>(read16(sample)) / 32768.0;
                    }
                }
                mix.mono.push_back(sum / mix.channels);
            }
            return mix;
        }
        // Chunk bodies are padded to an even length, so a 5-byte body moves the offset by 8 + 5 +
        // 1 = 14.
        offset += 8 + size + (size & 1);
    }
    return mix;
}

std::vector<std::pair<double, double>> audibleStretches(const RecordedMix& mix, double threshold) {
    std::vector<std::pair<double, double>> stretches;
    // Example: at 44100 Hz a window is 441 samples. A rate below 100 gives no window and no
    // stretches.
    const size_t window = mix.sampleRate / 100;
    if (window == 0) return stretches;
    bool inside = false;
    double start = 0.0;
    for (size_t begin = 0; begin + window <= mix.mono.size(); begin += window) {
        double sum = 0.0;
        for (size_t i = begin; i < begin + window; ++i) sum += mix.mono[i] * mix.mono[i];
        const bool loud = std::sqrt(sum / window) > threshold;
        // Stretch bounds fall on window starts, so they are accurate only to 10 ms.
        const double time = static_cast<double>(begin) / mix.sampleRate;
        if (loud && !inside) start = time;
        // A stretch ends at the start of the first quiet window after it.
        if (!loud && inside) stretches.emplace_back(start, time);
        inside = loud;
    }
    // A stretch still loud when the mix ends closes at the end of the mix.
    if (inside) stretches.emplace_back(start, mix.seconds());
    return stretches;
}

std::vector<double> samplesBetween(const RecordedMix& mix, double from, double to) {
    const auto at = [&](double time) {
        // Times are clamped, so neither iterator passes mono's end. Example: 0.5 s at 44100 Hz is
        // index 22050.
        return mix.mono.begin() + static_cast<long>(std::clamp(time, 0.0, mix.seconds()) * mix.sampleRate);
    };
    return to > from ? std::vector<double>(at(from), at(to)) : std::vector<double>();
}

double hearingsAfterTheFirst(const RecordedMix& mix) {
    const auto stretches = audibleStretches(mix);
    if (stretches.size() < 2) return -1.0;
    // The split lies midway through the silence between the first two stretches, so the tail of
    // the first hearing stays on its own side.
    const double split = (stretches[0].second + stretches[1].first) / 2;
    const double once = energy(samplesBetween(mix, 0.0, split));
    // Example: if the part after the split holds twice the energy of the first hearing, the result
    // is 2.0.
    return once > 0.0 ? energy(samplesBetween(mix, split, mix.seconds())) / once : -1.0;
}

std::string waveWriterConfig(const std::string& outputFile, const std::string& extraGeneralKeys) {
    // The extra keys are appended after the fixed format keys in the same text.
    return waveDriverConfig(outputFile, "frequency = 44100\nchannels = stereo\nsample-type = int16\n" + extraGeneralKeys);
}

}  // namespace velvox_test
