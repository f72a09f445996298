/*
 * Converts between byte buffers and libsndfile, which works on file paths. Each call goes through
 * its own scratch file in the temporary folder, and that file is removed when the call returns.
 * Encoding builds interleaved float sine samples, lets libsndfile write them in the requested
 * format, then reads the file back as bytes. Decoding writes the bytes out, opens them for reading
 * and collects interleaved 16-bit samples. On any failure, either call returns an empty or
 * unopened result rather than throwing.
 */
#include "support/sndfilefixture.h"

#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velvox_test {

namespace {

// A file name of its own in the temporary folder, removed when done.
class ScratchFile {
public:
    // mkstemp replaces the trailing XXXXXX in place and creates the file. If that fails, name
    // stays empty, and both callers check for that before using the path.
    ScratchFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velvox-sndfile-XXXXXX").string();
        const int descriptor = mkstemp(pattern.data());
        if (descriptor >= 0) {
            // Only the name is kept, because libsndfile opens the path itself.
            close(descriptor);
            name = pattern;
        }
    }
    ~ScratchFile() {
        if (!name.empty()) std::remove(name.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return name; }

private:
    std::string name;
};

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

Bytes encodeWithSndfile(const SndfileSound& sound) {
    ScratchFile scratch;
    // With no frequencies, the modulo in the sample loop would divide by zero, so nothing is
    // written.
    if (scratch.path().empty() || sound.frequencies.empty()) return {};
    SF_INFO info{};
    info.samplerate = sound.sampleRate;
    info.channels = sound.channels;
    info.format = sound.format;
    SNDFILE* file = sf_open(scratch.path().c_str(), SFM_WRITE, &info);
    if (file == nullptr) return {};
    // Example: 0.3 s at 44100 Hz gives lround(13230.0) = 13230 frames.
    const auto frames = static_cast<size_t>(std::lround(sound.seconds * sound.sampleRate));
    std::vector<float> samples(frames * static_cast<size_t>(sound.channels));
    for (size_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < sound.channels; ++channel) {
            // Channels cycle through the frequency list, so with two frequencies and three
            // channels, channel 2 reuses the first frequency.
            const double frequency = sound.frequencies[static_cast<size_t>(channel) % sound.frequencies.size()];
            // Frame n, channel c sits at n*channels + c, so the channels of one frame are
            // adjacent, as sf_writef_float expects.
            samples[frame * static_cast<size_t>(sound.channels) + static_cast<size_t>(channel)] =
                static_cast<float>(sound.amplitude * std::sin(2.0 * M_PI * frequency * frame / sound.sampleRate));
        }
    }
    const sf_count_t written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    // A short write counts as failure, and the partial file is not returned.
    if (written != static_cast<sf_count_t>(frames)) return {};
    return readAll(scratch.path());
}

SndfileDecode decodeWithSndfile(const Bytes& bytes) {
    SndfileDecode decoded;
    ScratchFile scratch;
    if (scratch.path().empty() || !writeFile(scratch.path(), bytes)) return decoded;
    SF_INFO info{};
    SNDFILE* file = sf_open(scratch.path().c_str(), SFM_READ, &info);
    if (file == nullptr) return decoded;
    // With clipping on, out-of-range values saturate instead of wrapping when libsndfile converts
    // to integers.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    decoded.opened = true;
    decoded.channels = info.channels;
    decoded.sampleRate = info.samplerate;
    decoded.frames = info.frames;
    // The submask separates the sample encoding from the container bits of the format.
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    // got counts frames, not samples, so each block holds 4096 frames and got*channels samples are
    // used from it.
    const size_t blockSamples = 4096 * static_cast<size_t>(info.channels);
    sf_count_t got;
    if (encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE) {
        // libsndfile's own float-to-short reading is unscaled; full scale
        // 1.0 is 32768, clamped.
        std::vector<float> block(blockSamples);
        while ((got = sf_readf_float(file, block.data(), 4096)) > 0) {
            for (size_t i = 0; i < static_cast<size_t>(got * info.channels); ++i) {
                // Example: 0.5 becomes 16384, while 1.0 becomes 32768 and is clamped to 32767.
                const double scaled = std::nearbyint(block[i] * 32768.0);
                decoded.samples.push_back(static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0)));
            }
        }
    } else {
        std::vector<int16_t> block(blockSamples);
        while ((got = sf_readf_short(file, block.data(), 4096)) > 0) {
            // Only the samples actually read are appended, so a short last block adds nothing
            // stale from the previous block.
            decoded.samples.insert(decoded.samples.end(), block.begin(),
                                   block.begin() + static_cast<long>(got * info.channels));
        }
    }
    sf_close(file);
    return decoded;
}

}  // namespace velvox_test
