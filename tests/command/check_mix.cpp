// Checks what OpenAL Soft's wave writer recorded:
//   check_mix MIX.wav SECONDS:HERTZ [SECONDS:HERTZ ...]
// The mix must hold exactly one audible stretch per pair, in order, each
// lasting about SECONDS (within 50 ms; "SECONDS+" means at least that long)
// with HERTZ as its dominant frequency (within 2 %).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/signal.h"
#include "support/wavefile.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MIX.wav SECONDS:HERTZ ...\n", argv[0]);
        return 2;
    }
    const velvox_test::RecordedMix mix = velvox_test::readWaveFile(argv[1]);
    const auto stretches = velvox_test::audibleStretches(mix);
    const int expected = argc - 2;
    std::printf("%s: %.2f s at %u Hz, %zu audible stretches\n", argv[1], mix.seconds(), mix.sampleRate,
                stretches.size());
    if (static_cast<int>(stretches.size()) != expected) {
        std::printf("expected %d stretches\n", expected);
        return 1;
    }
    bool good = true;
    for (int i = 0; i < expected; ++i) {
        const double seconds = std::atof(argv[i + 2]);
        const bool atLeast = std::strchr(argv[i + 2], '+') != nullptr;
        const double hertz = std::atof(std::strchr(argv[i + 2], ':') + 1);
        const auto [start, end] = stretches[i];
        const std::vector<double> heard(mix.mono.begin() + static_cast<long>(start * mix.sampleRate),
                                        mix.mono.begin() + static_cast<long>(end * mix.sampleRate));
        const double frequency = velvox_test::dominantFrequency(heard, mix.sampleRate);
        const bool lengthOk = atLeast ? end - start >= seconds - 0.05 : std::fabs((end - start) - seconds) <= 0.05;
        const bool frequencyOk = std::fabs(frequency - hertz) <= hertz * 0.02;
        std::printf("  %.3f-%.3f s: %.3f s at %.1f Hz (expected %s%.3f s at %.1f Hz)%s\n", start, end,
                    end - start, frequency, atLeast ? "at least " : "", seconds, hertz, lengthOk && frequencyOk ? "" : "  <- wrong");
        good = good && lengthOk && frequencyOk;
    }
    return good ? 0 : 1;
}
