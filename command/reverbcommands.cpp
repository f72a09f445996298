// Commands that set and read the reverb parameters of a numbered effect and
// load the classic reverb environments.
#include "command/commands.h"
#include "command/effectforwarding.h"
#include "command/reverbpresets.h"

using namespace velvox;
using namespace velvox::command;

namespace {

// Parameters that both reverbs have take a last argument that chooses whose:
// 2 the standard reverb's, any other value the EAX reverb's.
constexpr int32_t kStandardReverb = 2;

template <class Field>
void setSharedReverb(int32_t number, Field EAXReverbParameters::*eax, Field ReverbParameters::*standard,
                     const Field& value, int32_t reverb) {
    if (reverb == kStandardReverb) {
        setEffectParameter<ReverbGroup>(number, standard, value);
    } else {
        setEffectParameter<EAXReverbGroup>(number, eax, value);
    }
}

template <class Field>
Field sharedReverb(int32_t number, Field EAXReverbParameters::*eax, Field ReverbParameters::*standard,
                   int32_t reverb) {
    return reverb == kStandardReverb ? effectParameter<ReverbGroup>(number, standard)
                                     : effectParameter<EAXReverbGroup>(number, eax);
}

// The pan vectors go to the engine as they are: they are directions in
// OpenAL's own frame, which the host's coordinates do not reach.
void setPan(int32_t number, cVector3 EAXReverbParameters::*pan, float x, float y, float z) {
    setEffectParameter<EAXReverbGroup>(number, pan, cVector3(x, y, z));
}

int32_t panComponent(int32_t number, cVector3 EAXReverbParameters::*pan, float cVector3::*axis) {
    return floatBits(effectParameter<EAXReverbGroup>(number, pan).*axis);
}

}  // namespace

// One line per parameter both reverbs share: setter (effect, value, reverb)
// and getter (effect, reverb).
#define VX_SHARED_REVERB_FLOAT(setter, getter, field)                                                        \
    VX_COMMAND void setter(int32_t effect, float value, int32_t reverb) {                                  \
        setSharedReverb(effect, &EAXReverbParameters::field, &ReverbParameters::field, value, reverb);     \
    }                                                                                                      \
    VX_COMMAND int32_t getter(int32_t effect, int32_t reverb) {                                            \
        return floatBits(sharedReverb(effect, &EAXReverbParameters::field, &ReverbParameters::field, reverb)); \
    }

VX_SHARED_REVERB_FLOAT(vxSetEffectReverbDenisty, vxGetEffectReverbDenisty, density)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbDiffusion, vxGetEffectReverbDiffusion, diffusion)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbGain, vxGetEffectReverbGain, gain)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbGainHF, vxGetEffectReverbGainHF, gainHF)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbDecayTime, vxGetEffectReverbDecayTime, decayTime)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbDecayHFRatio, vxGetEffectReverbDecayHFRatio, decayHFRatio)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbReflectGain, vxGetEffectReverbReflectGain, reflectionsGain)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbReflectDelay, vxGetEffectReverbReflectDelay, reflectionsDelay)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbLateGain, vxGetEffectReverbLateGain, lateReverbGain)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbLateDelay, vxGetEffectReverbLateDelay, lateReverbDelay)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbAirAbsorbGain, vxGetEffectReverbAirAbsorbGain, airAbsorptionGainHF)
VX_SHARED_REVERB_FLOAT(vxSetEffectReverbRoomRolloff, vxGetEffectReverbRoomRolloff, roomRolloffFactor)
#undef VX_SHARED_REVERB_FLOAT

// The decay HF limit is yes/no: any non-zero value sets it, and it reads
// back as 1 or 0.
VX_COMMAND void vxSetEffectReverbDecayHFLimit(int32_t effect, int32_t value, int32_t reverb) {
    setSharedReverb(effect, &EAXReverbParameters::decayHFLimit, &ReverbParameters::decayHFLimit, value != 0,
                    reverb);
}
VX_COMMAND int32_t vxGetEffectReverbDecayHFLimit(int32_t effect, int32_t reverb) {
    return sharedReverb(effect, &EAXReverbParameters::decayHFLimit, &ReverbParameters::decayHFLimit, reverb) ? 1 : 0;
}

// One line per parameter of the EAX reverb alone: setter (effect, value) and
// getter (effect).
#define VX_EAX_REVERB_FLOAT(setter, getter, field)                                                  \
    VX_COMMAND void setter(int32_t effect, float value) {                                         \
        setEffectParameter<EAXReverbGroup>(effect, &EAXReverbParameters::field, value);           \
    }                                                                                             \
    VX_COMMAND int32_t getter(int32_t effect) {                                                   \
        return effectFloat<EAXReverbGroup>(effect, &EAXReverbParameters::field);                  \
    }

VX_EAX_REVERB_FLOAT(vxSetEffectReverbGainLF, vxGetEffectReverbGainLF, gainLF)
VX_EAX_REVERB_FLOAT(vxSetEffectReverbDecayLFRatio, vxGetEffectReverbDecayLFRatio, decayLFRatio)
VX_EAX_REVERB_FLOAT(vxSetEffectReverbEchoTime, vxGetEffectReverbEchoTime, echoTime)
VX_EAX_REVERB_FLOAT(vxSetEffectReverbEchoDepth, vxGetEffectReverbEchoDepth, echoDepth)
VX_EAX_REVERB_FLOAT(vxSetEffectReverbModTime, vxGetEffectReverbModTime, modulationTime)
VX_EAX_REVERB_FLOAT(vxSetEffectReverbModDepth, vxGetEffectReverbModDepth, modulationDepth)
VX_EAX_REVERB_FLOAT(vxSetEffectReverbHFRef, vxGetEffectReverbHFRef, hfReference)
VX_EAX_REVERB_FLOAT(vxSetEffectReverbLFRef, vxGetEffectReverbLFRef, lfReference)
#undef VX_EAX_REVERB_FLOAT

VX_COMMAND void vxSetEffectReverbLatePan(int32_t effect, float x, float y, float z) {
    setPan(effect, &EAXReverbParameters::lateReverbPan, x, y, z);
}
VX_COMMAND int32_t vxGetEffectReverbLatePanX(int32_t effect) {
    return panComponent(effect, &EAXReverbParameters::lateReverbPan, &cVector3::x);
}
VX_COMMAND int32_t vxGetEffectReverbLatePanY(int32_t effect) {
    return panComponent(effect, &EAXReverbParameters::lateReverbPan, &cVector3::y);
}
VX_COMMAND int32_t vxGetEffectReverbLatePanZ(int32_t effect) {
    return panComponent(effect, &EAXReverbParameters::lateReverbPan, &cVector3::z);
}
VX_COMMAND void vxSetEffectReverbReflectPan(int32_t effect, float x, float y, float z) {
    setPan(effect, &EAXReverbParameters::reflectionsPan, x, y, z);
}
VX_COMMAND int32_t vxGetEffectReverbReflectPanX(int32_t effect) {
    return panComponent(effect, &EAXReverbParameters::reflectionsPan, &cVector3::x);
}
VX_COMMAND int32_t vxGetEffectReverbReflectPanY(int32_t effect) {
    return panComponent(effect, &EAXReverbParameters::reflectionsPan, &cVector3::y);
}
VX_COMMAND int32_t vxGetEffectReverbReflectPanZ(int32_t effect) {
    return panComponent(effect, &EAXReverbParameters::reflectionsPan, &cVector3::z);
}

// Switches the effect to the EAX reverb and loads environment 0 to 25;
// another number records error 8 and changes nothing.
VX_COMMAND void vxSetEffectReverbPreset(int32_t effect, int32_t preset) {
    IEffect* made = madeEffect(effect);
    if (made == nullptr) return;
    const EAXReverbPreset* environment = reverbPreset(preset);
    if (environment == nullptr) {
        fail(kSoundOutOfRange);
        return;
    }
    made->setEAXReverbPreset(*environment);
    made->setType(EffectType::EAXReverb);
}
