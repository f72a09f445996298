// Writes the sound files that the command scripts load into a folder:
//   tone.wav      0.3 s, 440 Hz, 22050 Hz 16-bit mono
//   tone.ogg      0.4 s, 660 Hz, 44100 Hz stereo Ogg Vorbis
//   tone.raw      0.25 s, 550 Hz, 22050 Hz 16-bit mono, no header
//   long.ogg      3 s, 330 Hz mono Ogg Vorbis (long enough to seek in)
//   corrupt.ogg   bytes that are no Ogg stream
//   empty.wav     no bytes at all
//   TONE.WAV      tone.wav under an upper-case extension
//   noextension   tone.wav without an extension
//   tone.oga      tone.ogg under the extension other systems give Ogg audio
//   folder.wav/   a directory
//   sinktone.wav  20 s, 1000 Hz, 44100 Hz 16-bit mono, for playing into a sink
#include <sys/stat.h>

#include <cstdio>
#include <random>
#include <string>

#include "support/oggfixture.h"
#include "support/wavwriter.h"

using namespace velvox_test;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";

    WavLayout wav;
    wav.sampleRate = 22050;
    wav.samples = tonePcm(440.0, 22050, 1, 16, 22050 * 3 / 10);
    const Bytes wavFile = makeWav(wav);

    WavLayout sinkTone;
    sinkTone.samples = tonePcm(1000.0, 44100, 1, 16, 44100 * 20);

    OggLink shortOgg;
    shortOgg.channels = 2;
    shortOgg.seconds = 0.4;
    shortOgg.frequencies = {660.0};
    OggLink longOgg;
    longOgg.seconds = 3.0;
    longOgg.frequencies = {330.0};

    std::mt19937 random(7);
    Bytes noise(4096);
    for (unsigned char& byte : noise) byte = static_cast<unsigned char>(random());

    const bool written = writeFile(folder + "tone.wav", wavFile) && writeFile(folder + "TONE.WAV", wavFile) &&
                         writeFile(folder + "noextension", wavFile) &&
                         writeFile(folder + "tone.ogg", encodeOgg(shortOgg)) &&
                         writeFile(folder + "tone.oga", encodeOgg(shortOgg)) &&
                         writeFile(folder + "long.ogg", encodeOgg(longOgg)) &&
                         writeFile(folder + "tone.raw", tonePcm(550.0, 22050, 1, 16, 22050 / 4)) &&
                         writeFile(folder + "corrupt.ogg", noise) && writeFile(folder + "empty.wav", Bytes()) &&
                         writeFile(folder + "sinktone.wav", makeWav(sinkTone));
    mkdir((folder + "folder.wav").c_str(), 0755);
    if (!written) {
        std::fprintf(stderr, "could not write the sounds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
