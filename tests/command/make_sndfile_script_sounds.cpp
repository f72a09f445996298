// Writes the sounds in libsndfile's formats that the command scripts load,
// with libsndfile itself, into a folder:
//   tone.flac     0.3 s, 550 Hz, 44100 Hz 16-bit mono FLAC
//   tone.opus     0.3 s, 660 Hz, 48000 Hz stereo Ogg Opus
//   tone.mp3      0.3 s, 440 Hz, 44100 Hz mono MP3 (libsndfile writes it through LAME)
//   tone24.wav    0.3 s, 770 Hz, 44100 Hz 24-bit stereo WAV, which the built-in WAV decoder refuses
//   cut.flac      the first 30 bytes of tone.flac
#include <sndfile.h>

#include <cstdio>
#include <string>

#include "support/sndfilefixture.h"

using namespace velvox_test;

namespace {

Bytes tone(int format, int channels, int sampleRate, double frequency) {
    SndfileSound sound;
    sound.format = format;
    sound.channels = channels;
    sound.sampleRate = sampleRate;
    sound.seconds = 0.3;
    sound.frequencies = {frequency};
    return encodeWithSndfile(sound);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const Bytes flac = tone(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 550.0);
    const Bytes opus = tone(SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, 660.0);
    const Bytes mp3 = tone(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, 440.0);
    const Bytes wav24 = tone(SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 770.0);
    const bool made = !flac.empty() && !opus.empty() && !mp3.empty() && !wav24.empty();
    const bool written = made && writeFile(folder + "tone.flac", flac) && writeFile(folder + "tone.opus", opus) &&
                         writeFile(folder + "tone.mp3", mp3) && writeFile(folder + "tone24.wav", wav24) &&
                         writeFile(folder + "cut.flac", Bytes(flac.begin(), flac.begin() + 30));
    if (!written) {
        std::fprintf(stderr, "could not make the sounds in %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
