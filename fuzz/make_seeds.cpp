// Writes the seed corpus of the fuzz targets: small WAV files of every
// accepted layout and a few broken ones, small Ogg Vorbis streams, and small
// files of every format the libsndfile decoder reads, written by libsndfile.
//
//   fuzz_make_seeds CORPUS-DIRECTORY     (writes CORPUS/wav/*, CORPUS/ogg/* and CORPUS/sndfile/*)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <sndfile.h>

#include "support/oggfixture.h"
#include "support/sndfilefixture.h"
#include "support/wavwriter.h"

namespace {

using velvox_test::Bytes;
using velvox_test::OggLink;
using velvox_test::WavLayout;

// Fills only rate, channels, bit depth and the tone's samples; every other WavLayout field keeps
// its default until a caller changes it to make a variant.
WavLayout tone(uint32_t rate, uint16_t channels, uint16_t bits, size_t frames) {
    WavLayout layout;
    layout.sampleRate = rate;
    layout.channels = channels;
    layout.bitsPerSample = bits;
    layout.samples = velvox_test::tonePcm(440.0, rate, channels, bits, frames);
    return layout;
}

// Creates the directory and its parents on every call. A failure is reported on stderr and
// returned as false rather than stopping, so callers can fold the results together and still write
// the remaining seeds.
bool write(const std::filesystem::path& directory, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(directory);
    const bool written = velvox_test::writeFile((directory / name).string(), bytes);
    if (!written) std::fprintf(stderr, "cannot write %s\n", (directory / name).c_str());
    return written;
}

// Each "ok &=" still runs its write after an earlier failure, so one unwritable seed doesn't cut
// the corpus short; ok ends false if any write failed.
bool writeWavSeeds(const std::filesystem::path& directory) {
    bool ok = write(directory, "mono8.wav", makeWav(tone(8000, 1, 8, 32)));
    ok &= write(directory, "stereo16.wav", makeWav(tone(44100, 2, 16, 32)));
    WavLayout junk = tone(22050, 1, 16, 32);
    junk.chunksBeforeFormat.push_back({"JUNK", Bytes(8, 0)});
    junk.chunksBeforeData.push_back({"LIST", Bytes(5, 'x')});
    ok &= write(directory, "odd-chunk.wav", makeWav(junk));
    WavLayout reversed = tone(11025, 2, 8, 32);
    reversed.dataBeforeFormat = true;
    ok &= write(directory, "data-first.wav", makeWav(reversed));
    WavLayout oversized = tone(16000, 1, 16, 32);
    // The data chunk claims 0xFFFFFFFF bytes while only 32 mono 16-bit frames (64 bytes) follow
    // it.
    oversized.dataSize = 0xFFFFFFFFu;
    ok &= write(directory, "oversized-data.wav", makeWav(oversized));
    const Bytes canonical = makeWav(tone(8000, 2, 16, 8));
    // The layout holds 8 stereo 16-bit frames, which is 32 sample bytes; keeping only the first 40
    // bytes leaves a file cut short before its samples, inside its header.
    ok &= write(directory, "cut-header.wav", Bytes(canonical.begin(), canonical.begin() + 40));

    // Layouts of the chunk walk: longer fmt chunks, extensible PCM, chunks
    // before and after the data, pad bytes present and missing, "data" spelt
    // in the samples, and sizes that send the walk astray.
    WavLayout format18 = tone(22050, 2, 16, 16);
    // Two extra bytes make the fmt chunk 18 bytes long instead of 16, as the file name says.
    format18.extraFormatBytes = {0, 0};
    format18.chunksBeforeData.push_back({"LIST", Bytes(26, 'i')});
    ok &= write(directory, "fmt18-list26.wav", makeWav(format18));
    WavLayout extensible = tone(44100, 2, 16, 16);
    extensible.audioFormat = velvox_test::kExtensibleFormat;
    extensible.extraFormatBytes = velvox_test::extensibleFormatExtension(16, 3);
    extensible.chunksBeforeData.push_back({"fact", Bytes(4, 0)});
    ok &= write(directory, "extensible.wav", makeWav(extensible));
    WavLayout padded = tone(8000, 1, 8, 15);
    // These chunks have odd sizes (3, 5, 9) and have the third member set, which gives the padded
    // case; the unpadded seed below has an odd 7-byte chunk without it.
    padded.chunksBeforeFormat.push_back({"JUNK", Bytes(3, 0), true});
    padded.chunksBeforeData.push_back({"cue ", Bytes(5, 1), true});
    padded.chunksAfterData.push_back({"LIST", Bytes(9, 'n'), true});
    ok &= write(directory, "padded.wav", makeWav(padded));
    WavLayout unpadded = tone(8000, 1, 16, 16);
    unpadded.chunksBeforeData.push_back({"LIST", Bytes(7, 'x')});
    ok &= write(directory, "unpadded.wav", makeWav(unpadded));
    WavLayout spelt = tone(8000, 2, 16, 16);
    spelt.chunksBeforeData.push_back({"JUNK", Bytes(2, 0)});
    // 16 stereo 16-bit frames are 64 bytes, so the tag and a little-endian size of 8 land at
    // offsets 0, 16, 32 and 48. The i + 8 bound keeps every copy inside the buffer.
    for (size_t i = 0; i + 8 <= spelt.samples.size(); i += 16) std::memcpy(&spelt.samples[i], "data\x08\0\0\0", 8);
    ok &= write(directory, "data-in-samples.wav", makeWav(spelt));
    const Bytes whole = makeWav(tone(8000, 2, 16, 16));
    // Drops the last 13 bytes. That is not a multiple of the 4-byte stereo frame, so the file ends
    // partway through a frame.
    ok &= write(directory, "cut-data.wav", Bytes(whole.begin(), whole.end() - 13));
    Bytes astray = makeWav(tone(8000, 1, 16, 16));
    // The plain size field 10 00 00 00 becomes F0 00 00 7F, which reads little-endian as
    // 0x7F0000F0. That value is still positive as a signed 32-bit number.
    astray[16] = 0xF0;  // fmt size far beyond the file: the grid search reads it
    astray[19] = 0x7F;
    ok &= write(directory, "fmt-size-astray.wav", astray);
    return ok;
}

bool writeOggSeeds(const std::filesystem::path& directory) {
    const Bytes mono = velvox_test::encodeOgg({1, 8000, 0.1, {440.0}, 0.5, 0.0f});
    bool ok = write(directory, "mono.ogg", mono);
    ok &= write(directory, "stereo.ogg", velvox_test::encodeOgg({2, 11025, 0.1, {300.0, 600.0}, 0.5, 0.0f}));
    ok &= write(directory, "three-channels.ogg", velvox_test::encodeOgg({3, 8000, 0.05, {500.0}, 0.5, 0.0f}));
    const OggLink first{1, 8000, 0.1, {440.0}, 0.5, 0.0f};
    const OggLink second{2, 8000, 0.1, {880.0}, 0.5, 0.0f};
    ok &= write(directory, "chained.ogg", velvox_test::encodeOggChain({first, second}));
    const std::vector<size_t> pages = velvox_test::oggPageOffsets(mono);
    // pages[2] is the offset of the third page, so the cut keeps only the first two pages. With
    // fewer than three pages the seed is skipped silently, without marking a failure.
    if (pages.size() > 2) ok &= write(directory, "headers-only.ogg", Bytes(mono.begin(), mono.begin() + pages[2]));
    // Mixed down to stereo, and chains whose channel count or rate changes.
    ok &= write(directory, "six-channels.ogg", velvox_test::encodeOgg({6, 8000, 0.05, {500.0}, 0.5, 0.0f}));
    ok &= write(directory, "eight-channels.ogg", velvox_test::encodeOgg({8, 8000, 0.05, {700.0}, 0.5, 0.0f}));
    const OggLink surround{6, 8000, 0.05, {300.0}, 0.5, 0.0f};
    // The same links in different orders change the channel count between neighbours in both
    // directions.
    ok &= write(directory, "chain-channels.ogg", velvox_test::encodeOggChain({second, surround, first}));
    const OggLink faster{2, 16000, 0.05, {300.0}, 0.5, 0.0f};
    ok &= write(directory, "chain-rate.ogg", velvox_test::encodeOggChain({first, faster, second}));
    return ok;
}

// Short sounds, so that each run of the fuzzer decodes quickly.
bool writeSndfileSeeds(const std::filesystem::path& directory) {
    // Each row gives a libsndfile major format OR'd with a subtype, plus the channel count and
    // rate that the encoder is asked for.
    const struct {
        const char* name;
        int format;
        int channels;
        int sampleRate;
    } seeds[] = {
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000},
        {"stereo24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 8000},
        {"six.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 6, 8000},
        {"stereo.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 8000},
        {"ulaw.aifc", SF_FORMAT_AIFF | SF_FORMAT_ULAW, 1, 8000},
        {"mono.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 1, 8000},
        {"stereo.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2, 8000},
        {"mono.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 1, 8000},
        {"24bit.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 8000},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000},
        {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 8000},
        {"msadpcm.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 8000},
        {"alaw.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000},
        {"extensible.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 4, 8000},
        {"mono.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 8000},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 8000},
        {"mono.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 8000},
    };
    bool ok = true;
    for (const auto& seed : seeds) {
        velvox_test::SndfileSound sound;
        sound.format = seed.format;
        sound.channels = seed.channels;
        sound.sampleRate = seed.sampleRate;
        // At 8000 Hz this is 400 frames per channel.
        sound.seconds = 0.05;
        const Bytes bytes = velvox_test::encodeWithSndfile(sound);
        // An empty result is taken to mean that libsndfile could not write this format. It counts
        // as a failure, but the loop goes on to the remaining formats.
        if (bytes.empty()) {
            std::fprintf(stderr, "libsndfile cannot write %s\n", seed.name);
            ok = false;
            continue;
        }
        ok &= write(directory, seed.name, bytes);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path corpus(argv[1]);
    // The bitwise & makes all three writers run even when an earlier one fails, where && would
    // skip the rest.
    const bool ok =
        writeWavSeeds(corpus / "wav") & writeOggSeeds(corpus / "ogg") & writeSndfileSeeds(corpus / "sndfile");
    return ok ? 0 : 1;
}
