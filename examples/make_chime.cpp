// Writes the example scripts' sounds into a folder:
//   chime.wav   a two-second stereo chime (four bell-like notes), 44100 Hz 16-bit
//   hum.wav     one second of a low hum, 22050 Hz 16-bit mono, for looping
//   theme.wav   game music: a one-second intro, then a two-second section
//               that its "smpl" chunk marks as the loop, 44100 Hz 16-bit mono
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "wavfile.h"

namespace {

void addSample(std::vector<unsigned char>& pcm, double value) {
    const int sample = static_cast<int>(std::lround(std::fmax(-1.0, std::fmin(1.0, value)) * 32767.0));
    pcm.push_back(static_cast<unsigned char>(sample & 0xff));
    pcm.push_back(static_cast<unsigned char>((sample >> 8) & 0xff));
}

// C, E, G and the C above, each struck a quarter second after the last and
// fading away, spread from left to right.
std::vector<unsigned char> chime(unsigned int rate) {
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    const size_t frames = rate * 2;
    std::vector<unsigned char> pcm;
    pcm.reserve(frames * 4);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double left = 0.0, right = 0.0;
        for (int n = 0; n < 4; ++n) {
            const double start = n * 0.25;
            if (t < start) continue;
            const double age = t - start;
            const double bell = std::exp(-3.0 * age) *
                                (std::sin(2 * M_PI * notes[n] * age) + 0.3 * std::sin(2 * M_PI * 2.0 * notes[n] * age));
            const double pan = n / 3.0;
            left += 0.25 * (1.0 - pan) * bell;
            right += 0.25 * pan * bell;
        }
        addSample(pcm, left);
        addSample(pcm, right);
    }
    return pcm;
}

std::vector<unsigned char> hum(unsigned int rate) {
    std::vector<unsigned char> pcm;
    for (size_t i = 0; i < rate; ++i) {
        const double t = static_cast<double>(i) / rate;
        addSample(pcm, 0.3 * std::sin(2 * M_PI * 110.0 * t) + 0.1 * std::sin(2 * M_PI * 220.0 * t));
    }
    return pcm;
}

// A plucked note of the given pitch at an age in seconds.
double pluck(double frequency, double age) {
    return std::exp(-4.0 * age) * (std::sin(2 * M_PI * frequency * age) + 0.4 * std::sin(4 * M_PI * frequency * age));
}

// The intro rises through A minor; the loop walks a bass line under a
// repeating figure, each note an eighth of a second, and ends where it
// began so the wrap is seamless.
std::vector<unsigned char> theme(unsigned int rate, unsigned int introFrames, unsigned int loopFrames) {
    const double intro[] = {220.0, 261.63, 329.63, 440.0, 523.25, 659.25, 880.0, 659.25};
    const double figure[] = {440.0, 523.25, 659.25, 523.25};
    const double bass[] = {110.0, 87.31, 130.81, 98.0};
    const double noteSeconds = 0.125;
    std::vector<unsigned char> pcm;
    for (unsigned int i = 0; i < introFrames + loopFrames; ++i) {
        const bool inIntro = i < introFrames;
        const double t = static_cast<double>(inIntro ? i : i - introFrames) / rate;
        const int note = static_cast<int>(t / noteSeconds);
        const double age = t - note * noteSeconds;
        double value = 0.0;
        if (inIntro) {
            value = 0.5 * pluck(intro[note % 8], age);
        } else {
            const int bar = static_cast<int>(t / 0.5);
            value = 0.35 * pluck(figure[note % 4], age) + 0.35 * pluck(bass[bar % 4], t - bar * 0.5);
        }
        addSample(pcm, value);
    }
    return pcm;
}

}  // namespace

static bool writeTheme(const std::string& path) {
    constexpr unsigned int kRate = 44100;
    const example::WavLoop loop{kRate, 3 * kRate};
    return example::writeWav(path.c_str(), theme(kRate, loop.start, loop.end - loop.start), kRate, 1, 16, &loop);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    if (!example::writeWav((folder + "chime.wav").c_str(), chime(44100), 44100, 2, 16) ||
        !example::writeWav((folder + "hum.wav").c_str(), hum(22050), 22050, 1, 16) ||
        !writeTheme(folder + "theme.wav")) {
        std::fprintf(stderr, "could not write the example sounds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
