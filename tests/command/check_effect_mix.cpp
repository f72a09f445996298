// Checks what an effect or filter did to a mix that OpenAL Soft's wave writer
// recorded:
//   check_effect_mix tail MIX.wav
//       two 50 ms bursts, the first played dry, the second through a reverb:
//       only the second leaves a tail
//   check_effect_mix echo MIX.wav DELAY LRDELAY
//       a burst through an echo without feedback, then the same burst after
//       the echo was taken off: the first is followed by two taps, at DELAY
//       and DELAY + LRDELAY seconds (within 10 ms), the second by nothing
//   check_effect_mix lowpass MIX.wav
//       white noise played as it is, then through a low-pass filter with a
//       small HF gain: the filter removes most of the energy above 5 kHz and
//       keeps most below 1 kHz
// Prints what it measured; exits 0 when the mix shows the effect.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/signal.h"
#include "support/wavefile.h"

namespace {

using velvox_test::RecordedMix;

constexpr double kBurstSeconds = 0.05;

std::vector<double> segment(const RecordedMix& mix, double start, double end) {
    const auto first = static_cast<size_t>(std::max(0.0, start) * mix.sampleRate);
    const auto last = std::min(mix.mono.size(), static_cast<size_t>(std::max(0.0, end) * mix.sampleRate));
    if (first >= last) return {};
    return std::vector<double>(mix.mono.begin() + static_cast<long>(first), mix.mono.begin() + static_cast<long>(last));
}

double decibels(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-9)); }

// Starts of loud events: the audible stretches that follow at least quiet
// seconds of silence (a tail or echo that fades and swells again within
// that time continues the event before it).
std::vector<double> onsets(const RecordedMix& mix, double quiet) {
    std::vector<double> found;
    double lastEnd = -quiet;
    for (const auto& [start, end] : velvox_test::audibleStretches(mix)) {
        if (start - lastEnd >= quiet) found.push_back(start);
        lastEnd = end;
    }
    return found;
}

void printStretches(const RecordedMix& mix) {
    for (const auto& [start, end] : velvox_test::audibleStretches(mix)) {
        std::printf("  sound from %.3f to %.3f s\n", start, end);
    }
}

bool checkTail(const RecordedMix& mix) {
    printStretches(mix);
    const std::vector<double> bursts = onsets(mix, 0.4);
    if (bursts.size() != 2) {
        std::printf("expected 2 bursts, found %zu\n", bursts.size());
        return false;
    }
    double tails[2];
    for (int i = 0; i < 2; ++i) {
        const double burstLevel = velvox_test::rmsLevel(segment(mix, bursts[i], bursts[i] + kBurstSeconds));
        const double after = bursts[i] + kBurstSeconds + 0.05;
        const double tailLevel = velvox_test::rmsLevel(segment(mix, after, after + 0.4));
        tails[i] = decibels(tailLevel / burstLevel);
        std::printf("  burst at %.3f s: level %.4f, the 0.4 s after it %.1f dB below\n", bursts[i], burstLevel,
                    -tails[i]);
    }
    // Dry: silence after the burst. Through the reverb: a tail within 30 dB
    // of the burst.
    const bool good = tails[0] < -50.0 && tails[1] > -30.0;
    std::printf("dry tail %.1f dB (expected below -50), wet tail %.1f dB (expected above -30)%s\n", tails[0],
                tails[1], good ? "" : "  <- wrong");
    return good;
}

// Where a sound really starts, to the sample: the first sample, from one
// window before its stretch, that reaches half of the stretch's peak. The
// stretches themselves only tell the 10 ms window.
double preciseStart(const RecordedMix& mix, std::pair<double, double> stretch) {
    const std::vector<double> around = segment(mix, stretch.first - 0.01, stretch.second);
    double peak = 0.0;
    for (double sample : around) peak = std::max(peak, std::fabs(sample));
    size_t first = 0;
    while (first < around.size() && std::fabs(around[first]) < peak / 2.0) ++first;
    return std::max(0.0, stretch.first - 0.01) + static_cast<double>(first) / mix.sampleRate;
}

bool checkEcho(const RecordedMix& mix, double delay, double lrDelay) {
    printStretches(mix);
    const auto stretches = velvox_test::audibleStretches(mix);
    if (stretches.size() != 4) {
        std::printf("expected 4 sounds: a burst, its two taps, and the burst without the echo\n");
        return false;
    }
    const double burst = preciseStart(mix, stretches[0]);
    const double firstTap = preciseStart(mix, stretches[1]) - burst;
    const double secondTap = preciseStart(mix, stretches[2]) - burst;
    const bool tapsOk = std::fabs(firstTap - delay) <= 0.01 && std::fabs(secondTap - (delay + lrDelay)) <= 0.01;
    std::printf("taps %.3f and %.3f s after the burst (expected %.3f and %.3f)%s\n", firstTap, secondTap, delay,
                delay + lrDelay, tapsOk ? "" : "  <- wrong");
    // The last burst is alone: nothing follows it in the rest of the mix.
    const double lastBurst = stretches[3].first;
    const double afterLast = velvox_test::rmsLevel(segment(mix, lastBurst + kBurstSeconds + 0.05, mix.seconds()));
    const double lastLevel = velvox_test::rmsLevel(segment(mix, lastBurst, lastBurst + kBurstSeconds));
    const bool aloneOk = decibels(afterLast / lastLevel) < -50.0;
    std::printf("after the echo was taken off: %.1f dB after the burst (expected below -50)%s\n",
                decibels(afterLast / lastLevel), aloneOk ? "" : "  <- wrong");
    return tapsOk && aloneOk;
}

// Energy of the band, summed over a grid of single frequencies.
double bandEnergy(const std::vector<double>& samples, unsigned int sampleRate, double low, double high) {
    double energy = 0.0;
    for (double frequency = low; frequency <= high; frequency += 25.0) {
        energy += velvox_test::goertzelPower(samples, frequency, sampleRate);
    }
    return energy;
}

bool checkLowPass(const RecordedMix& mix) {
    const auto stretches = velvox_test::audibleStretches(mix);
    if (stretches.size() != 2) {
        std::printf("expected 2 sounds, found %zu\n", stretches.size());
        return false;
    }
    double high[2], low[2];
    for (int i = 0; i < 2; ++i) {
        // The middle of each sound, away from its edges.
        const auto [start, end] = stretches[i];
        const std::vector<double> noise = segment(mix, start + 0.02, end - 0.02);
        high[i] = bandEnergy(noise, mix.sampleRate, 5000.0, 20000.0);
        low[i] = bandEnergy(noise, mix.sampleRate, 100.0, 1000.0);
        std::printf("  noise from %.3f to %.3f s: energy above 5 kHz %.4g, 100 Hz to 1 kHz %.4g\n", start, end,
                    high[i], low[i]);
    }
    const double highKept = high[1] / high[0];
    const double lowKept = low[1] / low[0];
    const bool good = highKept < 0.25 && lowKept > 0.6;
    std::printf("the filter kept %.2f %% above 5 kHz (expected below 25 %%) and %.1f %% below 1 kHz (expected "
                "above 60 %%)%s\n",
                highKept * 100.0, lowKept * 100.0, good ? "" : "  <- wrong");
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string check = argc >= 3 ? argv[1] : "";
    const bool echo = check == "echo" && argc == 5;
    if (!(echo || ((check == "tail" || check == "lowpass") && argc == 3))) {
        std::fprintf(stderr, "usage: %s tail|lowpass MIX.wav\n       %s echo MIX.wav DELAY LRDELAY\n", argv[0],
                     argv[0]);
        return 2;
    }
    const RecordedMix mix = velvox_test::readWaveFile(argv[2]);
    std::printf("%s: %.2f s at %u Hz\n", argv[2], mix.seconds(), mix.sampleRate);
    if (mix.mono.empty()) return 1;
    bool good = false;
    if (check == "tail") good = checkTail(mix);
    if (check == "lowpass") good = checkLowPass(mix);
    if (echo) good = checkEcho(mix, std::atof(argv[3]), std::atof(argv[4]));
    return good ? 0 : 1;
}
