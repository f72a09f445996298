// Decoding throughput of the engine's decoders against the plainest loop that
// does the same work, measured side by side in one run:
//
//   decode_bench [REPETITIONS]        (default 7)
//
// Makes a 60-second 44.1 kHz stereo Ogg Vorbis file and the same length of
// 16-bit WAV in a scratch directory, then, alternating to share out the
// machine's noise, decodes the Ogg file through cOggDecoder::readAudioData
// (over a streaming file source, as a sound plays it) and through a plain
// ov_read loop, and reads the WAV through cWavDecoder::readAudioData and a
// plain fread loop (of the whole file, and of the samples after the header),
// and a FLAC file of the same length through cSndfileDecoder::readAudioData
// and a plain sf_readf_short loop, all in 64 KiB requests. Each path runs at least
// REPETITIONS times and for about two seconds in all. Prints the best run of
// each as MB/s of PCM and times real time, and the ratio of the decoder's
// throughput to the plain loop's.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <sndfile.h>
#include <stdlib.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "decoders/cfilesourcefactory.h"
#include "decoders/coggaudiodecoderfactory.h"
#include "decoders/csndfileaudiodecoderfactory.h"
#include "decoders/cwavaudiodecoderfactory.h"
#include "support/oggfixture.h"
#include "support/sndfilefixture.h"
#include "support/wavwriter.h"

namespace {

constexpr double kSeconds = 60.0;
constexpr unsigned int kRate = 44100;
constexpr unsigned int kChannels = 2;
constexpr int kRequest = 64 * 1024;
constexpr double kMinimumSecondsPerPath = 2.0;
// The WAV file is written with the canonical 44-byte header.
constexpr long long kWavHeaderBytes = 44;

// One way of turning a file into PCM; returns the PCM bytes it produced.
using Decode = std::function<long long(const std::string& path, std::vector<char>& buffer)>;

long long throughDecoder(velvox::IAudioDecoderFactory* factory, const std::string& path, std::vector<char>& buffer) {
    velvox::IDataSource* source = velvox::getFileSourceFactory()->CreateDataSource(path.c_str(), true);
    velvox::IAudioDecoder* decoder = factory->CreateAudioDecoder(source);
    source->drop();
    long long total = 0;
    if (decoder->isValid()) {
        int got;
        while ((got = decoder->readAudioData(buffer.data(), kRequest)) != 0) {
            if (got > 0) total += got;
        }
    }
    decoder->drop();
    return total;
}

long long plainVorbisfile(const std::string& path, std::vector<char>& buffer) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return 0;
    long long total = 0;
    int section = 0;
    long got;
    while ((got = ov_read(&file, buffer.data(), kRequest, 0, 2, 1, &section)) != 0) {
        if (got > 0) total += got;
    }
    ov_clear(&file);
    return total;
}

// libsndfile by itself, reading 16-bit frames into the same 64 KiB.
long long plainSndfile(const std::string& path, std::vector<char>& buffer) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return 0;
    const sf_count_t frames = kRequest / (2 * info.channels);
    long long total = 0;
    sf_count_t got;
    while ((got = sf_readf_short(file, reinterpret_cast<short*>(buffer.data()), frames)) > 0) {
        total += got * 2 * info.channels;
    }
    sf_close(file);
    return total;
}

long long freadFrom(const std::string& path, std::vector<char>& buffer, long long offset) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    if (offset > 0 && std::fread(buffer.data(), 1, static_cast<size_t>(offset), file) != static_cast<size_t>(offset)) {
        std::fclose(file);
        return 0;
    }
    long long total = 0;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, kRequest, file)) != 0) total += static_cast<long long>(got);
    std::fclose(file);
    return total;
}

long long plainFread(const std::string& path, std::vector<char>& buffer) { return freadFrom(path, buffer, 0); }

// Reads the header as a reader of the samples must, then the samples: the
// stdio blocks then no longer line up with the 64 KiB requests, which costs
// a second read call for most requests.
long long plainFreadAfterHeader(const std::string& path, std::vector<char>& buffer) {
    return freadFrom(path, buffer, kWavHeaderBytes);
}

struct Measured {
    double bestSeconds = 1e300;
    long long bytes = 0;
};

void measureOnce(const Decode& decode, const std::string& path, std::vector<char>& buffer, Measured& measured) {
    const auto start = std::chrono::steady_clock::now();
    measured.bytes = decode(path, buffer);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed < measured.bestSeconds) measured.bestSeconds = elapsed;
}

void report(const char* name, const Measured& measured) {
    std::printf("  %-34s %9.1f MB/s %9.1f x real time  (%lld bytes, best %.4f s)\n", name,
                measured.bytes / measured.bestSeconds / 1e6, kSeconds / measured.bestSeconds, measured.bytes,
                measured.bestSeconds);
}

double throughput(const Measured& measured) { return measured.bytes / measured.bestSeconds; }

// One way through the file. skipped: the bytes a plain loop reads that the
// decoder leaves out (a file header), so their counts can be checked.
struct Path {
    const char* name;
    Decode decode;
    long long skipped;
};

// Runs the decoder (the first path) and its plain loops over the file, in a
// rotating order, and prints them with the ratio of the decoder's throughput
// to each plain loop's. Returns false when the decoder delivered other than
// the bytes a plain loop did.
bool compare(const char* title, const std::string& path, const std::vector<Path>& paths, int repetitions) {
    std::vector<char> buffer(kRequest);
    std::vector<Measured> measured(paths.size());
    // A first run of each warms the page cache and the allocator; fast paths
    // then get more rounds, so that each runs for a while in all.
    Measured warmUp;
    for (const Path& each : paths) measureOnce(each.decode, path, buffer, warmUp);
    const int rounds = std::max(repetitions, static_cast<int>(kMinimumSecondsPerPath / warmUp.bestSeconds));
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < paths.size(); ++i) {
            const size_t which = (i + static_cast<size_t>(round)) % paths.size();
            measureOnce(paths[which].decode, path, buffer, measured[which]);
        }
    }
    std::printf("%s\n", title);
    bool same = true;
    for (size_t i = 0; i < paths.size(); ++i) {
        report(paths[i].name, measured[i]);
        const long long expected = measured[i].bytes - paths[i].skipped;
        if (measured[0].bytes != expected) {
            std::printf("  MISMATCH: the decoder delivered %lld bytes, %lld expected\n", measured[0].bytes, expected);
            same = false;
        }
    }
    for (size_t i = 1; i < paths.size(); ++i) {
        std::printf("  ratio decoder / %s: %.3f\n", paths[i].name, throughput(measured[0]) / throughput(measured[i]));
    }
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 7;
    if (repetitions < 1) {
        std::fprintf(stderr, "usage: %s [REPETITIONS]\n", argv[0]);
        return 2;
    }
    std::string directory = (std::filesystem::temp_directory_path() / "velvox-bench-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a scratch directory\n");
        return 1;
    }
    const std::string oggPath = directory + "/bench.ogg";
    const std::string wavPath = directory + "/bench.wav";
    const std::string flacPath = directory + "/bench.flac";

    std::printf("making %.0f s of %u Hz stereo sound...\n", kSeconds, kRate);
    velvox_test::OggLink link;
    link.channels = kChannels;
    link.sampleRate = kRate;
    link.seconds = kSeconds;
    link.frequencies = {440.0, 659.3};
    link.pageFill = 4096;
    velvox_test::WavLayout wav;
    wav.sampleRate = kRate;
    wav.channels = kChannels;
    wav.samples = velvox_test::tonePcm(440.0, kRate, kChannels, 16, static_cast<size_t>(kSeconds * kRate));
    velvox_test::SndfileSound flac;
    flac.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    flac.channels = kChannels;
    flac.sampleRate = kRate;
    flac.seconds = kSeconds;
    flac.frequencies = {440.0, 659.3};
    if (!velvox_test::writeFile(oggPath, velvox_test::encodeOgg(link)) ||
        !velvox_test::writeFile(wavPath, velvox_test::makeWav(wav)) ||
        !velvox_test::writeFile(flacPath, velvox_test::encodeWithSndfile(flac))) {
        std::fprintf(stderr, "cannot write the sound files\n");
        std::filesystem::remove_all(directory);
        return 1;
    }

    using namespace std::placeholders;
    const bool oggSame = compare("Ogg Vorbis, 64 KiB requests", oggPath,
                                 {{"cOggDecoder::readAudioData",
                                   std::bind(throughDecoder, velvox::getOggDecoderFactory(), _1, _2), 0},
                                  {"plain ov_read", plainVorbisfile, 0}},
                                 repetitions);
    const bool wavSame = compare("RIFF/WAVE, 64 KiB requests", wavPath,
                                 {{"cWavDecoder::readAudioData",
                                   std::bind(throughDecoder, velvox::getWavDecoderFactory(), _1, _2), 0},
                                  {"plain fread of the whole file", plainFread, kWavHeaderBytes},
                                  {"plain fread after the header", plainFreadAfterHeader, 0}},
                                 repetitions);
    const bool flacSame = compare("FLAC through libsndfile, 64 KiB requests", flacPath,
                                  {{"cSndfileDecoder::readAudioData",
                                    std::bind(throughDecoder, velvox::getSndfileDecoderFactory(), _1, _2), 0},
                                   {"plain sf_readf_short", plainSndfile, 0}},
                                  repetitions);
    std::filesystem::remove_all(directory);
    return oggSame && wavSame && flacSame ? 0 : 1;
}
