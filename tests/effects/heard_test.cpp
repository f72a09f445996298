// Effects and filters as a listener hears them. Each case plays one short
// signal through a manager on OpenAL Soft's wave writer, once dry and then
// through the effect or filter (sometimes in more than one setting, or with a
// change made while the sound plays), and measures in the recorded mixes the
// signature a sound engineer would listen for. Every case runs in a process
// of its own; the renders of a case run one after the other, each on a
// freshly opened device, which writes the mix file anew.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/openalconfig.h"
#include "support/signal.h"
#include "support/wavefile.h"
#include "support/wavwriter.h"
#include "velvox/velvox.h"

namespace velvox {
namespace {

constexpr unsigned int kRate = 44100;
using Signal = std::vector<int16_t>;
using Clock = std::chrono::steady_clock;

// ---- Signals -------------------------------------------------------------

// A sum of sines, each (frequency, amplitude), with 3 ms fades at both ends
// so that no click spreads energy over the spectrum.
Signal tones(std::initializer_list<std::pair<double, double>> parts, double seconds) {
    const size_t count = static_cast<size_t>(seconds * kRate);
    const double fade = 0.003 * kRate;
    Signal samples(count);
    for (size_t i = 0; i < count; ++i) {
        double value = 0.0;
        for (const auto& [frequency, amplitude] : parts) value += amplitude * std::sin(2.0 * M_PI * frequency * i / kRate);
        const double edge = std::min({1.0, i / fade, (count - 1 - i) / fade});
        samples[i] = static_cast<int16_t>(std::lround(32767.0 * value * edge));
    }
    return samples;
}

Signal tone(double frequency, double amplitude, double seconds) { return tones({{frequency, amplitude}}, seconds); }

Signal silence(double seconds) { return Signal(static_cast<size_t>(seconds * kRate), 0); }

Signal joined(std::initializer_list<Signal> parts) {
    Signal all;
    for (const Signal& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// White noise from a fixed seed, with the same fades.
Signal noiseBurst(double amplitude, double seconds) {
    Signal samples = tone(1.0, 0.0, seconds);
    uint32_t state = 12345;
    const double fade = 0.003 * kRate;
    for (size_t i = 0; i < samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const double value = (static_cast<double>(state >> 8) / (1u << 24)) * 2.0 - 1.0;
        const double edge = std::min({1.0, i / fade, (samples.size() - 1 - i) / fade});
        samples[i] = static_cast<int16_t>(std::lround(32767.0 * amplitude * value * edge));
    }
    return samples;
}

// The harmonics of 150 Hz up to 6 kHz with falling amplitudes: a bright,
// buzzy tone whose spectral centroid a filter can move.
constexpr double kBuzzFundamental = 150.0;
Signal buzz(double amplitude, double seconds) {
    const size_t count = static_cast<size_t>(seconds * kRate);
    const double fade = 0.003 * kRate;
    Signal samples(count);
    for (size_t i = 0; i < count; ++i) {
        double value = 0.0;
        for (int k = 1; k * kBuzzFundamental < 6000.0; ++k) value += std::sin(2.0 * M_PI * k * kBuzzFundamental * i / kRate) / k;
        const double edge = std::min({1.0, i / fade, (count - 1 - i) / fade});
        samples[i] = static_cast<int16_t>(std::lround(32767.0 * amplitude * 0.5 * value * edge));
    }
    return samples;
}

// ---- A recorded mix and what is measured in it ---------------------------

double dB(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-9)); }

struct Recording {
    velvox_test::RecordedMix mix;
    size_t onset = 0;  // first sample that is not silence

    explicit Recording(velvox_test::RecordedMix recorded) : mix(std::move(recorded)) {
        while (onset < mix.mono.size() && std::fabs(mix.mono[onset]) < 1e-3) ++onset;
    }
    bool heardAnything() const { return onset < mix.mono.size(); }

    // The samples from `from` to `to` seconds after the onset.
    std::vector<double> window(double from, double to) const {
        const auto at = [&](double seconds) {
            const long index = static_cast<long>(onset) + std::lround(seconds * mix.sampleRate);
            return std::clamp<long>(index, 0, static_cast<long>(mix.mono.size()));
        };
        return {mix.mono.begin() + at(from), mix.mono.begin() + at(to)};
    }
    double rmsDb(double from, double to) const { return dB(velvox_test::rmsLevel(window(from, to))); }
    double peakDb(double from, double to) const {
        double peak = 0.0;
        for (double sample : window(from, to)) peak = std::max(peak, std::fabs(sample));
        return dB(peak);
    }
    // Level, in dB, of one frequency between `from` and `to` seconds: the
    // amplitude a sine of that frequency would need to give that power.
    double toneDb(double frequency, double from, double to) const {
        const std::vector<double> samples = window(from, to);
        if (samples.empty()) return -180.0;
        const double power = velvox_test::goertzelPower(samples, frequency, mix.sampleRate);
        return dB(2.0 * std::sqrt(power) / samples.size());
    }
    // Seconds after the onset at which the signal first rises above
    // `fraction` of its peak within [from, to].
    double riseTime(double from, double to, double fraction = 0.3) const {
        const std::vector<double> samples = window(from, to);
        double peak = 0.0;
        for (double sample : samples) peak = std::max(peak, std::fabs(sample));
        for (size_t i = 0; i < samples.size(); ++i) {
            if (std::fabs(samples[i]) >= fraction * peak) return from + static_cast<double>(i) / mix.sampleRate;
        }
        return -1.0;
    }
    // Power-weighted mean frequency over the harmonics of the buzz.
    double buzzCentroid(double from, double to) const {
        const std::vector<double> samples = window(from, to);
        double weighted = 0.0, total = 0.0;
        for (int k = 1; k * kBuzzFundamental < 6000.0; ++k) {
            const double power = velvox_test::goertzelPower(samples, k * kBuzzFundamental, mix.sampleRate);
            weighted += k * kBuzzFundamental * power;
            total += power;
        }
        return total > 0.0 ? weighted / total : 0.0;
    }
    // Lowest and highest dominant frequency of 25 ms frames between the times.
    std::pair<double, double> frequencyRange(double from, double to, double low, double high) const {
        double lowest = 1e9, highest = 0.0;
        for (double start = from; start + 0.025 <= to; start += 0.025) {
            const double frequency = velvox_test::dominantFrequency(window(start, start + 0.025), mix.sampleRate, low, high);
            lowest = std::min(lowest, frequency);
            highest = std::max(highest, frequency);
        }
        return {lowest, highest};
    }
};

// Prints a measured figure beside the test's result and records it in the
// test's XML output.
void measured(const std::string& what, double value) {
    std::printf("[ measured ] %s = %.2f\n", what.c_str(), value);
    ::testing::Test::RecordProperty(what, std::to_string(value));
}

// ---- The rig: a manager, one sound, and the effects and filters on it -----

class Rig {
public:
    explicit Rig(const Signal& signal) {
        manager = createAudioManager(true);
        if (manager == nullptr || manager->getMaxSources() == 0) return;
        effects = manager->getEffects();
        const Bytes pcm = velvox_test::pcm16(signal);
        sound = manager->createFromRaw("heard", reinterpret_cast<const char*>(pcm.data()), pcm.size(), kRate, Mono16);
    }
    ~Rig() { finish(); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    bool ready() const { return sound != nullptr; }

    // An effect of the type on send 0, set up by `configure` first.
    IEffect* attachEffect(EffectType type, const std::function<void(IEffect&)>& configure) {
        effect = keep(effects->createEffect());
        configure(*effect);
        effect->setType(type);
        sound->attachEffect(0, effect);
        return effect;
    }
    IFilter* makeFilter(FilterType type, float volume, float lowVolume, float highVolume) {
        IFilter* filter = keep(effects->createFilter());
        filter->setType(type);
        filter->setVolume(volume);
        filter->setLowFrequencyVolume(lowVolume);
        filter->setHighFrequencyVolume(highVolume);
        return filter;
    }
    IFilter* attachDirectFilter(FilterType type, float volume, float lowVolume, float highVolume) {
        directFilter = makeFilter(type, volume, lowVolume, highVolume);
        sound->attachFilter(directFilter);
        return directFilter;
    }
    // Only the wet signal is heard: the direct path is filtered to silence.
    void muteDry() { attachDirectFilter(FilterType::LowPass, 0.0f, 1.0f, 1.0f); }

    // Lets go of everything, closes the device (which completes the mix
    // file) and reads the mix.
    velvox_test::RecordedMix finish(const std::string& mixPath = "") {
        for (IRefCounted* object : kept) object->drop();
        kept.clear();
        if (manager != nullptr) destroyAudioManager(manager);
        manager = nullptr;
        return mixPath.empty() ? velvox_test::RecordedMix{} : velvox_test::readWaveFile(mixPath);
    }

    IAudioManager* manager = nullptr;
    IAudioEffects* effects = nullptr;
    IAudioSource* sound = nullptr;
    IEffect* effect = nullptr;
    IFilter* directFilter = nullptr;
    IFilter* sendFilter = nullptr;

private:
    template <class Object>
    Object* keep(Object* object) {
        if (object != nullptr) kept.push_back(object);
        return object;
    }
    std::vector<IRefCounted*> kept;
    using Bytes = velvox_test::Bytes;
};

// ---- The table -----------------------------------------------------------

// One play of the signal through something. The first render of every case
// is the dry one, which prepares nothing.
struct Render {
    std::function<void(Rig&)> prepare;
    double actionAt = 0.0;  // seconds after play; the action runs only when set
    std::function<void(Rig&)> action = nullptr;
};

// Recordings: [0] dry, then one per render, in order.
using Recordings = std::vector<Recording>;

struct HeardCase {
    const char* name;
    EffectType effectType;  // Null for a filter case
    FilterType filterType;  // Null for an effect case
    std::function<Signal()> signal;
    double tail;  // seconds recorded after the signal ends
    std::vector<Render> renders;
    std::function<void(const Recordings&)> check;
};

// A render with one effect on send 0 and, when wetOnly, the dry path muted.
template <class Configure>
Render through(EffectType type, Configure configure, bool wetOnly = true) {
    return {[type, configure, wetOnly](Rig& rig) {
        if (wetOnly) rig.muteDry();
        rig.attachEffect(type, configure);
    }};
}
const auto asIs = [](IEffect&) {};

Render echoWith(float delay, float lrDelay, float feedback) {
    return through(EffectType::Echo, [=](IEffect& e) { e.setEchoParameters({delay, lrDelay, 0.0f, feedback, -1.0f}); },
                   false);
}

template <class Configure>
Render reverbWith(EffectType type, Configure configure) {
    return through(type, configure, false);
}

Render directFilter(FilterType type, float volume, float lowVolume, float highVolume) {
    return {[=](Rig& rig) { rig.attachDirectFilter(type, volume, lowVolume, highVolume); }};
}

// The ring modulator at 300 Hz with no high-pass on its input.
void ringAt300(IEffect& e) { e.setRingModulatorParameters({300.0f, 0.0f, 0}); }

// Reverberant energy after the burst: present, decaying at a rate set by the
// decay time, and more of it with the longer decay.
void checkReverb(const char* name, const Recordings& r) {
    const double burst = r[0].rmsDb(0.0, 0.05);
    const double dryAfter = r[0].rmsDb(0.1, 0.3) - burst;
    const double shortAfter = r[1].rmsDb(0.1, 0.3) - burst;
    const double longLate = r[2].rmsDb(0.6, 0.9) - burst;
    const double shortLate = r[1].rmsDb(0.6, 0.9) - burst;
    // Decay rate between two windows 0.2 s apart, as the time a 60 dB fall
    // would take.
    const auto decayTime = [](const Recording& rec) {
        const double fall = rec.rmsDb(0.15, 0.25) - rec.rmsDb(0.35, 0.45);
        return fall > 0.0 ? 60.0 * 0.2 / fall : 99.0;
    };
    const std::string prefix = std::string(name) + ": ";
    measured(prefix + "dry level 0.1-0.3 s after onset, dB re burst", dryAfter);
    measured(prefix + "wet (decay 0.5 s) level 0.1-0.3 s, dB re burst", shortAfter);
    measured(prefix + "wet level 0.6-0.9 s, decay 0.5 s, dB re burst", shortLate);
    measured(prefix + "wet level 0.6-0.9 s, decay 2.0 s, dB re burst", longLate);
    measured(prefix + "decay time from slope, set 0.5 s", decayTime(r[1]));
    measured(prefix + "decay time from slope, set 2.0 s", decayTime(r[2]));
    EXPECT_LT(dryAfter, -60.0) << "the dry burst leaves nothing behind";
    EXPECT_GT(shortAfter, dryAfter + 25.0) << "the reverb rings on after the burst";
    EXPECT_GT(longLate - shortLate, 15.0) << "a longer decay time leaves more energy late";
    EXPECT_NEAR(decayTime(r[1]), 0.5, 0.25);
    EXPECT_NEAR(decayTime(r[2]), 2.0, 1.0);
}

// The spread of the dominant frequency of a pure 1 kHz tone over 25 ms frames.
void checkModulatedTone(const char* name, const Recordings& r) {
    const auto [dryLow, dryHigh] = r[0].frequencyRange(0.05, 0.45, 700.0, 1300.0);
    const auto [wetLow, wetHigh] = r[1].frequencyRange(0.05, 0.45, 700.0, 1300.0);
    measured(std::string(name) + ": dry frequency spread, Hz", dryHigh - dryLow);
    measured(std::string(name) + ": wet frequency spread, Hz", wetHigh - wetLow);
    EXPECT_LT(dryHigh - dryLow, 10.0);
    EXPECT_GT(wetHigh - wetLow, 40.0) << "the delay modulation sweeps the tone's pitch";
    EXPECT_NEAR((wetLow + wetHigh) / 2.0, 1000.0, 30.0) << "around the tone";
}

void checkDominant(const char* name, const Recordings& r, double dry, double wet) {
    const double heardDry = velvox_test::dominantFrequency(r[0].window(0.05, 0.35), kRate, 100.0, 3000.0);
    const double heardWet = velvox_test::dominantFrequency(r[1].window(0.05, 0.35), kRate, 100.0, 3000.0);
    measured(std::string(name) + ": dry dominant frequency, Hz", heardDry);
    measured(std::string(name) + ": wet dominant frequency, Hz", heardWet);
    EXPECT_NEAR(heardDry, dry, dry * 0.01);
    EXPECT_NEAR(heardWet, wet, wet * 0.015);
}

// The level of a band of the filtered render against the dry one, in dB, and
// the range it must fall in.
struct BandChange {
    double frequency, lowest, highest;
};

// A band that the filter leaves alone.
BandChange passed(double frequency) { return {frequency, -1.5, 1.5}; }
// A band beyond a filter's corner with the given gain. OpenAL Soft 1.19.1
// makes each corner a shelf whose far side settles at the square of the
// gain, so a band an octave or more past the corner falls by at least the
// gain and at most its square.
BandChange stopped(double frequency, double gain) { return {frequency, 2.0 * dB(gain) - 3.0, dB(gain)}; }

// A band between the corners, two octaves or more from each: the shelves'
// skirts may touch it a little.
BandChange middle(double frequency) { return {frequency, -3.0, 1.5}; }

// Tones in the low, middle and high bands, for the filters.
Signal threeBands() { return tones({{100.0, 0.2}, {1000.0, 0.2}, {10000.0, 0.2}}, 0.4); }

void checkBands(const char* name, const Recordings& r, std::initializer_list<BandChange> bands) {
    for (const BandChange& band : bands) {
        const double change = r[1].toneDb(band.frequency, 0.05, 0.35) - r[0].toneDb(band.frequency, 0.05, 0.35);
        measured(std::string(name) + ": change at " + std::to_string(int(band.frequency)) + " Hz, dB", change);
        EXPECT_GE(change, band.lowest) << band.frequency << " Hz";
        EXPECT_LE(change, band.highest) << band.frequency << " Hz";
    }
}

std::vector<HeardCase> heardCases() {
    return {
        {"Echo", EffectType::Echo, FilterType::Null, [] { return joined({tone(1000.0, 0.5, 0.03), silence(0.07)}); }, 1.0,
         {echoWith(0.2f, 0.1f, 0.5f)},
         [](const Recordings& r) {
             const Recording& wet = r[1];
             const double first = wet.riseTime(0.15, 0.25), second = wet.riseTime(0.26, 0.35);
             const double fed = wet.peakDb(0.45, 0.55) - wet.peakDb(0.15, 0.25);
             measured("Echo: first tap, s (set 0.2)", first);
             measured("Echo: second tap, s (set 0.2 + 0.1)", second);
             measured("Echo: fed-back tap at 0.5 s, dB re first tap (feedback 0.5)", fed);
             measured("Echo: dry level 0.15-0.9 s, dB re burst", r[0].peakDb(0.15, 0.9) - r[0].peakDb(0.0, 0.03));
             EXPECT_LT(r[0].peakDb(0.15, 0.9) - r[0].peakDb(0.0, 0.03), -60.0) << "no echo without the effect";
             EXPECT_NEAR(first, 0.2, 0.01);
             EXPECT_NEAR(second, 0.3, 0.01);
             EXPECT_NEAR(fed, dB(0.5), 3.0) << "each pass through the feedback loses 6 dB";
         }},
        {"EchoDelayChangedWhilePlaying", EffectType::Echo, FilterType::Null,
         [] { return joined({tone(1000.0, 0.5, 0.03), silence(0.32), tone(1000.0, 0.5, 0.03), silence(0.07)}); }, 0.4,
         {{echoWith(0.1f, 0.0f, 0.0f).prepare, 0.22,
           [](Rig& rig) { rig.effect->setEchoParameters({0.2f, 0.0f, 0.0f, 0.0f, -1.0f}); }}},
         [](const Recordings& r) {
             const Recording& wet = r[1];
             const double before = wet.riseTime(0.05, 0.2), after = wet.riseTime(0.4, 0.65) - 0.35;
             measured("Echo change: tap after the first burst, s (delay 0.1)", before);
             measured("Echo change: tap after the second burst, s (delay 0.2)", after);
             measured("Echo change: level 0.1 s after the second burst, dB re its tap",
                      wet.peakDb(0.44, 0.48) - wet.peakDb(0.54, 0.58));
             EXPECT_NEAR(before, 0.1, 0.01);
             EXPECT_NEAR(after, 0.2, 0.01) << "the new delay is heard while the sound plays";
             EXPECT_LT(wet.peakDb(0.44, 0.48) - wet.peakDb(0.54, 0.58), -30.0) << "no tap at the old delay";
         }},
        {"Reverb", EffectType::Reverb, FilterType::Null, [] { return joined({noiseBurst(0.5, 0.05), silence(0.05)}); },
         1.0,
         {reverbWith(EffectType::Reverb,
                     [](IEffect& e) {
                         ReverbParameters p;
                         p.decayTime = 0.5f;
                         e.setReverbParameters(p);
                     }),
          reverbWith(EffectType::Reverb,
                     [](IEffect& e) {
                         ReverbParameters p;
                         p.decayTime = 2.0f;
                         e.setReverbParameters(p);
                     })},
         [](const Recordings& r) { checkReverb("Reverb", r); }},
        {"EAXReverb", EffectType::EAXReverb, FilterType::Null,
         [] { return joined({noiseBurst(0.5, 0.05), silence(0.05)}); }, 1.0,
         {reverbWith(EffectType::EAXReverb,
                     [](IEffect& e) {
                         EAXReverbParameters p;
                         p.decayTime = 0.5f;
                         e.setEAXReverbParameters(p);
                     }),
          reverbWith(EffectType::EAXReverb,
                     [](IEffect& e) {
                         EAXReverbParameters p;
                         p.decayTime = 2.0f;
                         e.setEAXReverbParameters(p);
                     })},
         [](const Recordings& r) { checkReverb("EAX reverb", r); }},
        {"Chorus", EffectType::Chorus, FilterType::Null, [] { return tone(1000.0, 0.5, 0.5); }, 0.1,
         {through(EffectType::Chorus, [](IEffect& e) { e.setChorusParameters({0, 0, 2.0f, 0.5f, 0.0f, 0.01f}); })},
         [](const Recordings& r) { checkModulatedTone("Chorus", r); }},
        {"Flanger", EffectType::Flanger, FilterType::Null, [] { return tone(1000.0, 0.5, 0.5); }, 0.1,
         {through(EffectType::Flanger, [](IEffect& e) { e.setFlangerParameters({0, 0, 2.0f, 1.0f, 0.0f, 0.004f}); })},
         [](const Recordings& r) { checkModulatedTone("Flanger", r); }},
        {"Distortion", EffectType::Distortion, FilterType::Null, [] { return tone(500.0, 0.5, 0.4); }, 0.1,
         {through(EffectType::Distortion,
                  [](IEffect& e) { e.setDistortionParameters({0.8f, 1.0f, 8000.0f, 1500.0f, 3000.0f}); })},
         [](const Recordings& r) {
             const auto harmonicsDb = [](const Recording& rec) {
                 double power = 0.0;
                 for (int k = 2; k <= 8; ++k) power += std::pow(10.0, rec.toneDb(500.0 * k, 0.05, 0.35) / 10.0);
                 return 10.0 * std::log10(std::max(power, 1e-18)) - rec.toneDb(500.0, 0.05, 0.35);
             };
             measured("Distortion: dry harmonics 2-8 re fundamental, dB", harmonicsDb(r[0]));
             measured("Distortion: wet harmonics 2-8 re fundamental, dB", harmonicsDb(r[1]));
             EXPECT_LT(harmonicsDb(r[0]), -40.0);
             EXPECT_GT(harmonicsDb(r[1]), -10.0) << "the clipped sine is rich in harmonics";
         }},
        {"RingModulator", EffectType::RingModulator, FilterType::Null, [] { return tone(1000.0, 0.5, 0.4); }, 0.1,
         {through(EffectType::RingModulator, ringAt300)},
         [](const Recordings& r) {
             const Recording &dry = r[0], &wet = r[1];
             const double carrier = wet.toneDb(1000.0, 0.05, 0.35) - dry.toneDb(1000.0, 0.05, 0.35);
             const double lower = wet.toneDb(700.0, 0.05, 0.35) - dry.toneDb(1000.0, 0.05, 0.35);
             const double upper = wet.toneDb(1300.0, 0.05, 0.35) - dry.toneDb(1000.0, 0.05, 0.35);
             measured("Ring modulator: wet carrier 1000 Hz, dB re dry carrier", carrier);
             measured("Ring modulator: wet sideband 700 Hz, dB re dry carrier", lower);
             measured("Ring modulator: wet sideband 1300 Hz, dB re dry carrier", upper);
             measured("Ring modulator: dry 700 Hz, dB re dry carrier",
                      dry.toneDb(700.0, 0.05, 0.35) - dry.toneDb(1000.0, 0.05, 0.35));
             EXPECT_LT(dry.toneDb(700.0, 0.05, 0.35) - dry.toneDb(1000.0, 0.05, 0.35), -40.0);
             EXPECT_GT(lower, carrier + 20.0);
             EXPECT_GT(upper, carrier + 20.0);
             EXPECT_NEAR(lower, upper, 3.0) << "the two sidebands are alike";
             EXPECT_LT(carrier, -20.0) << "the carrier is gone from the wet signal";
         }},
        {"FrequencyShifter", EffectType::FrequencyShifter, FilterType::Null, [] { return tone(1000.0, 0.5, 0.4); }, 0.1,
         {through(EffectType::FrequencyShifter, [](IEffect& e) { e.setFrequencyShiftParameters({200.0f, 1, 1}); })},
         [](const Recordings& r) { checkDominant("Frequency shifter (+200 Hz)", r, 1000.0, 1200.0); }},
        {"PitchShifter", EffectType::PitchShifter, FilterType::Null, [] { return tone(500.0, 0.5, 0.4); }, 0.1,
         {through(EffectType::PitchShifter, [](IEffect& e) { e.setPitchShifterParameters({7, 0}); })},
         [](const Recordings& r) { checkDominant("Pitch shifter (+7 semitones)", r, 500.0, 500.0 * std::pow(2.0, 7.0 / 12.0)); }},
        {"Autowah", EffectType::Autowah, FilterType::Null,
         [] { return joined({buzz(0.03, 0.25), buzz(0.6, 0.25)}); }, 0.1,
         {through(EffectType::Autowah, [](IEffect& e) { e.setAutowahParameters({0.01f, 0.05f, 1000.0f, 11.22f}); })},
         [](const Recordings& r) {
             const auto rise = [](const Recording& rec) {
                 return rec.buzzCentroid(0.35, 0.48) / rec.buzzCentroid(0.1, 0.23);
             };
             measured("Autowah: dry centroid loud/quiet", rise(r[0]));
             measured("Autowah: wet centroid loud/quiet", rise(r[1]));
             measured("Autowah: wet centroid quiet, Hz", r[1].buzzCentroid(0.1, 0.23));
             measured("Autowah: wet centroid loud, Hz", r[1].buzzCentroid(0.35, 0.48));
             EXPECT_NEAR(rise(r[0]), 1.0, 0.05) << "the dry tone's colour does not depend on its level";
             EXPECT_GT(rise(r[1]), 1.3) << "a louder input opens the wah";
         }},
        {"Compressor", EffectType::Compressor, FilterType::Null,
         [] { return joined({tone(1000.0, 0.1, 0.25), tone(1000.0, 0.9, 0.25)}); }, 0.1,
         {through(EffectType::Compressor, [](IEffect& e) {
              e.setCompressorParameters({true});
              e.setMasterVolume(0.5f);
          }),
          through(EffectType::Compressor, [](IEffect& e) {
              e.setCompressorParameters({false});
              e.setMasterVolume(0.5f);
          })},
         [](const Recordings& r) {
             const auto ratio = [](const Recording& rec) { return rec.rmsDb(0.12, 0.24) - rec.rmsDb(0.38, 0.48); };
             measured("Compressor: dry quiet/loud, dB", ratio(r[0]));
             measured("Compressor: on, quiet/loud, dB", ratio(r[1]));
             measured("Compressor: off, quiet/loud, dB", ratio(r[2]));
             EXPECT_NEAR(ratio(r[0]), dB(0.1 / 0.9), 1.0);
             EXPECT_NEAR(ratio(r[2]), ratio(r[0]), 1.0) << "switched off, it leaves the dynamics alone";
             EXPECT_GT(ratio(r[1]), ratio(r[0]) + 3.0) << "switched on, quiet and loud come closer";
         }},
        {"Equalizer", EffectType::Equalizer, FilterType::Null,
         [] { return tones({{500.0, 0.15}, {3000.0, 0.15}}, 0.4); }, 0.1,
         {through(EffectType::Equalizer, asIs), through(EffectType::Equalizer, [](IEffect& e) {
              EqualizerParameters p;
              p.mid1Gain = 0.25f;
              p.mid2Gain = 2.0f;
              e.setEqualizerParameters(p);
          })},
         [](const Recordings& r) {
             // The flat equalizer is the reference for the wet path.
             const auto change = [&](double frequency) {
                 return r[2].toneDb(frequency, 0.05, 0.35) - r[1].toneDb(frequency, 0.05, 0.35);
             };
             measured("Equalizer: 500 Hz (mid 1 gain 0.25), dB re flat", change(500.0));
             measured("Equalizer: 3000 Hz (mid 2 gain 2.0), dB re flat", change(3000.0));
             EXPECT_NEAR(change(500.0), dB(0.25), 2.0);
             EXPECT_NEAR(change(3000.0), dB(2.0), 2.0);
         }},
        {"SlotGain", EffectType::Null, FilterType::Null, [] { return tone(1000.0, 0.5, 0.4); }, 0.1,
         {through(EffectType::RingModulator, ringAt300), through(EffectType::RingModulator, [](IEffect& e) {
              ringAt300(e);
              e.setMasterVolume(0.25f);
          })},
         [](const Recordings& r) {
             const double change = r[2].toneDb(1300.0, 0.05, 0.35) - r[1].toneDb(1300.0, 0.05, 0.35);
             measured("Slot gain 0.25: wet level, dB re gain 1", change);
             EXPECT_NEAR(change, dB(0.25), 1.5);
         }},
        {"RemovingTheEffectStopsTheWetSignal", EffectType::Null, FilterType::Null,
         [] { return tone(1000.0, 0.5, 0.5); }, 0.1,
         {{through(EffectType::RingModulator, ringAt300).prepare, 0.25, [](Rig& rig) { rig.sound->removeEffect(0); }}},
         [](const Recordings& r) {
             const Recording& wet = r[1];
             const double before = wet.toneDb(1300.0, 0.05, 0.15), after = wet.toneDb(1300.0, 0.35, 0.45);
             measured("Effect removed: sideband after removal, dB re before", after - before);
             EXPECT_GT(before, r[0].toneDb(1000.0, 0.05, 0.15) - 20.0) << "the wet signal is there first";
             EXPECT_LT(after - before, -40.0) << "and gone once the effect is removed";
         }},
        {"SendFilterChangedWhilePlaying", EffectType::Null, FilterType::Null, [] { return tone(1000.0, 0.5, 0.5); },
         0.1,
         {{[](Rig& rig) {
               through(EffectType::RingModulator, ringAt300).prepare(rig);
               rig.sendFilter = rig.makeFilter(FilterType::LowPass, 1.0f, 1.0f, 1.0f);
               rig.effect->attachFilter(rig.sendFilter);
           },
           0.25, [](Rig& rig) { rig.sendFilter->setVolume(0.1f); }}},
         [](const Recordings& r) {
             const Recording& wet = r[1];
             const double change = wet.toneDb(1300.0, 0.35, 0.45) - wet.toneDb(1300.0, 0.05, 0.15);
             measured("Send filter volume 1 -> 0.1 while playing: wet level, dB", change);
             EXPECT_NEAR(change, dB(0.1), 2.0) << "the send hears its filter's change";
         }},
        {"DirectFilterChangedWhilePlaying", EffectType::Null, FilterType::Null, [] { return tone(1000.0, 0.5, 0.5); },
         0.1,
         {{directFilter(FilterType::LowPass, 1.0f, 1.0f, 1.0f).prepare, 0.25,
           [](Rig& rig) { rig.directFilter->setVolume(0.1f); }}},
         [](const Recordings& r) {
             const Recording& heard = r[1];
             const double change = heard.toneDb(1000.0, 0.35, 0.45) - heard.toneDb(1000.0, 0.05, 0.15);
             measured("Direct filter volume 1 -> 0.1 while playing: level, dB", change);
             EXPECT_NEAR(change, dB(0.1), 2.0) << "the direct path hears its filter's change";
         }},
        {"LowPass", EffectType::Null, FilterType::LowPass, threeBands,
         0.1, {directFilter(FilterType::LowPass, 1.0f, 1.0f, 0.1f)},
         [](const Recordings& r) { checkBands("Low-pass (HF gain 0.1)", r, {passed(100.0), middle(1000.0), stopped(10000.0, 0.1)}); }},
        {"HighPass", EffectType::Null, FilterType::HighPass, threeBands,
         0.1, {directFilter(FilterType::HighPass, 1.0f, 0.1f, 1.0f)},
         [](const Recordings& r) { checkBands("High-pass (LF gain 0.1)", r, {stopped(100.0, 0.1), middle(1000.0), passed(10000.0)}); }},
        {"BandPass", EffectType::Null, FilterType::BandPass, threeBands,
         0.1, {directFilter(FilterType::BandPass, 1.0f, 0.1f, 0.1f)},
         [](const Recordings& r) {
             checkBands("Band-pass (LF and HF gain 0.1)", r,
                        {stopped(100.0, 0.1), middle(1000.0), stopped(10000.0, 0.1)});
         }},
    };
}

void PrintTo(const HeardCase& c, std::ostream* out) { *out << c.name; }

class Heard : public ::testing::TestWithParam<HeardCase> {
protected:
    void SetUp() override { velvox_test::useOpenALConfig(velvox_test::waveWriterConfig(mixPath)); }
    void TearDown() override { std::remove(mixPath.c_str()); }

    // Plays the signal once as the render sets it up and records the mix.
    Recording record(const Signal& signal, double tail, const Render* render) {
        Rig rig(signal);
        EXPECT_TRUE(rig.ready()) << "the wave writer's device did not open";
        if (!rig.ready()) return Recording(velvox_test::RecordedMix{});
        if (render != nullptr) render->prepare(rig);
        const Clock::time_point start = Clock::now();
        const auto at = [&](double seconds) {
            return start + std::chrono::microseconds(static_cast<long>(seconds * 1e6));
        };
        rig.sound->play(false);
        if (render != nullptr && render->action) {
            std::this_thread::sleep_until(at(render->actionAt));
            render->action(rig);
        }
        // The sound stops once the mixer has played all of it; the tail is
        // timed from there, so a mixer that lags behind on a loaded machine
        // still records everything.
        const double seconds = static_cast<double>(signal.size()) / kRate;
        while (!rig.sound->isStopped() && Clock::now() < at(seconds + 5.0)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(rig.sound->isStopped()) << "the sound did not come to its end";
        std::this_thread::sleep_for(std::chrono::duration<double>(tail + 0.05));
        return Recording(rig.finish(mixPath));
    }

    std::string mixPath = "/tmp/velvox-heard-" + std::to_string(getpid()) + ".wav";
};

TEST_P(Heard, SignatureOfTheEffectOrFilter) {
    const HeardCase& c = GetParam();
    {
        // Asked on a device of its own, so that the renders each start fresh.
        Rig probe(tone(1000.0, 0.1, 0.1));
        ASSERT_TRUE(probe.ready());
        if (c.effectType != EffectType::Null && !probe.effects->isEffectSupported(c.effectType)) {
            GTEST_SKIP() << "the device does not offer this effect type";
        }
        if (c.filterType != FilterType::Null && !probe.effects->isFilterSupported(c.filterType)) {
            GTEST_SKIP() << "the device does not offer this filter type";
        }
    }
    const Signal signal = c.signal();
    Recordings recordings;
    recordings.push_back(record(signal, c.tail, nullptr));
    for (const Render& render : c.renders) recordings.push_back(record(signal, c.tail, &render));
    for (size_t i = 0; i < recordings.size(); ++i) {
        ASSERT_EQ(recordings[i].mix.sampleRate, kRate) << "render " << i;
        ASSERT_TRUE(recordings[i].heardAnything()) << "render " << i << " is silent";
    }
    c.check(recordings);
}

INSTANTIATE_TEST_SUITE_P(EveryEffectAndFilter, Heard, ::testing::ValuesIn(heardCases()),
                         [](const ::testing::TestParamInfo<HeardCase>& info) { return std::string(info.param.name); });

// The table leaves out no effect or filter type that OpenAL Soft offers.
TEST(HeardTable, CoversEverySupportedEffectAndFilterType) {
    velvox_test::useOpenALConfig(velvox_test::nullDriverConfig());
    Rig rig(tone(1000.0, 0.1, 0.1));
    ASSERT_TRUE(rig.ready());
    const std::vector<HeardCase> cases = heardCases();
    for (int type = 1; type < kEffectTypeCount; ++type) {
        const EffectType effectType = static_cast<EffectType>(type);
        if (!rig.effects->isEffectSupported(effectType)) continue;
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const HeardCase& c) { return c.effectType == effectType; }))
            << "effect type " << type << " has no heard case";
    }
    for (int type = 1; type < kFilterTypeCount; ++type) {
        const FilterType filterType = static_cast<FilterType>(type);
        if (!rig.effects->isFilterSupported(filterType)) continue;
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const HeardCase& c) { return c.filterType == filterType; }))
            << "filter type " << type << " has no heard case";
    }
}

}  // namespace
}  // namespace velvox
