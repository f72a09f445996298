#pragma once

namespace velvox {

// A complete EAX reverb setting, laid out field for field like the reverb
// presets that OpenAL publishes (EFXEAXREVERBPROPERTIES), so that any of
// those brace lists initialises it as it stands:
//   EAXReverbPreset hall = EFX_REVERB_PRESET_CONCERTHALL;
// decayHFLimit is an integer there; only the value 1 means "limit".
struct EAXReverbPreset {
    float density;
    float diffusion;
    float gain;
    float gainHF;
    float gainLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    float reflectionsGain;
    float reflectionsDelay;
    float reflectionsPan[3];
    float lateReverbGain;
    float lateReverbDelay;
    float lateReverbPan[3];
    float echoTime;
    float echoDepth;
    float modulationTime;
    float modulationDepth;
    float airAbsorptionGainHF;
    float hfReference;
    float lfReference;
    float roomRolloffFactor;
    int decayHFLimit;
};

}  // namespace velvox
