#pragma once

#include "velvox/vector3.h"

namespace velvox {

// One parameter group per effect type. An effect keeps all thirteen, so a
// group keeps its values while another type is selected. Values are handed to
// OpenAL as they are stored; OpenAL decides what it accepts. The defaults are
// the EFX defaults, except EAXReverbParameters::gainLF, which starts at 0.

struct EAXReverbParameters {
    float density = 1.0f;
    float diffusion = 1.0f;
    float gain = 0.32f;
    float gainHF = 0.89f;
    float gainLF = 0.0f;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    float decayLFRatio = 1.0f;
    float reflectionsGain = 0.05f;
    float reflectionsDelay = 0.007f;
    cVector3 reflectionsPan{0.0f, 0.0f, 0.0f};
    float lateReverbGain = 1.26f;
    float lateReverbDelay = 0.011f;
    cVector3 lateReverbPan{0.0f, 0.0f, 0.0f};
    float echoTime = 0.25f;
    float echoDepth = 0.0f;
    float modulationTime = 0.25f;
    float modulationDepth = 0.0f;
    float airAbsorptionGainHF = 0.994f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float roomRolloffFactor = 0.0f;
    bool decayHFLimit = true;
};

struct ReverbParameters {
    float density = 1.0f;
    float diffusion = 1.0f;
    float gain = 0.32f;
    float gainHF = 0.89f;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    float reflectionsGain = 0.05f;
    float reflectionsDelay = 0.007f;
    float lateReverbGain = 1.26f;
    float lateReverbDelay = 0.011f;
    float airAbsorptionGainHF = 0.994f;
    float roomRolloffFactor = 0.0f;
    bool decayHFLimit = true;
};

// Waveform: 0 sinusoid, 1 triangle; any other value is written as triangle.
struct ChorusParameters {
    int waveform = 1;
    int phase = 90;
    float rate = 1.1f;
    float depth = 0.1f;
    float feedback = 0.25f;
    float delay = 0.016f;
};

struct DistortionParameters {
    float edge = 0.2f;
    float gain = 0.05f;
    float lowpassCutoff = 8000.0f;
    float eqCenter = 3600.0f;
    float eqBandwidth = 3600.0f;
};

struct EchoParameters {
    float delay = 0.1f;
    float lrDelay = 0.1f;
    float damping = 0.5f;
    float feedback = 0.5f;
    float spread = -1.0f;
};

// Waveform: 0 sinusoid, 1 triangle; any other value is written as triangle.
struct FlangerParameters {
    int waveform = 1;
    int phase = 0;
    float rate = 0.27f;
    float depth = 1.0f;
    float feedback = -0.5f;
    float delay = 0.002f;
};

// Directions: 0 down, 1 up, 2 off; any other value is written as down.
struct FrequencyShiftParameters {
    float frequency = 0.0f;
    int leftDirection = 0;
    int rightDirection = 0;
};

// Phonemes 0 to 29 in the EFX numbering (0 is A, 10 is ER); any other value
// is written as 0. Waveform: 0 sinusoid, 1 triangle, 2 sawtooth; any other
// value is written as 0. The tunings are written as they are.
struct VocalMorpherParameters {
    int phonemeA = 0;
    int phonemeB = 10;
    int phonemeACoarseTuning = 0;
    int phonemeBCoarseTuning = 0;
    int waveform = 0;
    float rate = 1.41f;
};

struct PitchShifterParameters {
    int coarseTune = 12;
    int fineTune = 0;
};

// Waveform: 0 sinusoid, 1 sawtooth, 2 square; any other value is written as 0.
struct RingModulatorParameters {
    float frequency = 440.0f;
    float highPassCutoff = 800.0f;
    int waveform = 0;
};

struct AutowahParameters {
    float attackTime = 0.06f;
    float releaseTime = 0.06f;
    float resonance = 1000.0f;
    float peakGain = 11.22f;
};

struct CompressorParameters {
    bool active = true;
};

struct EqualizerParameters {
    float lowGain = 1.0f;
    float lowCutoff = 200.0f;
    float mid1Gain = 1.0f;
    float mid1Center = 500.0f;
    float mid1Width = 1.0f;
    float mid2Gain = 1.0f;
    float mid2Center = 3000.0f;
    float mid2Width = 1.0f;
    float highGain = 1.0f;
    float highCutoff = 6000.0f;
};

}  // namespace velvox
