#include "effects/effect.h"

#include "engine/updateschedule.h"

#include "effects/alerror.h"
#include "effects/efxtypemapping.h"

namespace velvox {

cEffect::cEffect(EFXFunctions* efxTable) : efx(efxTable) {
    cScopedLock lock(mutex);
    if (!canUseEFX()) return;
    cScopedLock efxLock(efx->mutex);
    if (!slotName.generate(efx)) return;
    if (!effectName.generate(efx)) {
        slotName.reset();
        return;
    }
    if (!loadIntoSlot()) {
        effectName.reset();
        slotName.reset();
        return;
    }
    valid = true;
}

cEffect::~cEffect() {
    cScopedLock lock(mutex);
    // The filter takes its own mutex when it goes, so it is let go before the
    // table's mutex is taken.
    releaseFilter();
    if (!canUseEFX()) return;
    cScopedLock efxLock(efx->mutex);
    if (slotName.get() != 0) efx->alAuxiliaryEffectSloti(slotName.get(), AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
    effectName.reset();
    slotName.reset();
}

void cEffect::setType(const EffectType& newType) {
    cScopedLock lock(mutex);
    type = newType;
    updateEffect();
}

template <class Group>
void cEffect::storeAndUpdate(Group& stored, const Group& parameters) {
    cScopedLock lock(mutex);
    stored = parameters;
    updateEffect();
}

void cEffect::setEAXReverbParameters(const EAXReverbParameters& parameters) {
    storeAndUpdate(groups.eaxReverb, parameters);
}
void cEffect::setReverbParameters(const ReverbParameters& parameters) { storeAndUpdate(groups.reverb, parameters); }
void cEffect::setChorusParameters(const ChorusParameters& parameters) { storeAndUpdate(groups.chorus, parameters); }
void cEffect::setDistortionParameters(const DistortionParameters& parameters) {
    storeAndUpdate(groups.distortion, parameters);
}
void cEffect::setEchoParameters(const EchoParameters& parameters) { storeAndUpdate(groups.echo, parameters); }
void cEffect::setFlangerParameters(const FlangerParameters& parameters) { storeAndUpdate(groups.flanger, parameters); }
void cEffect::setFrequencyShiftParameters(const FrequencyShiftParameters& parameters) {
    storeAndUpdate(groups.frequencyShift, parameters);
}
void cEffect::setVocalMorpherParameters(const VocalMorpherParameters& parameters) {
    storeAndUpdate(groups.vocalMorpher, parameters);
}
void cEffect::setPitchShifterParameters(const PitchShifterParameters& parameters) {
    storeAndUpdate(groups.pitchShifter, parameters);
}
void cEffect::setRingModulatorParameters(const RingModulatorParameters& parameters) {
    storeAndUpdate(groups.ringModulator, parameters);
}
void cEffect::setAutowahParameters(const AutowahParameters& parameters) { storeAndUpdate(groups.autowah, parameters); }
void cEffect::setCompressorParameters(const CompressorParameters& parameters) {
    storeAndUpdate(groups.compressor, parameters);
}
void cEffect::setEqualizerParameters(const EqualizerParameters& parameters) {
    storeAndUpdate(groups.equalizer, parameters);
}

void cEffect::setMasterVolume(const float& volume) {
    cScopedLock lock(mutex);
    masterVolume = volume;
    updateEffect();
}

void cEffect::setSendAuto(const bool& newSendAuto) {
    cScopedLock lock(mutex);
    sendAuto = newSendAuto;
    updateEffect();
}

void cEffect::attachFilter(IFilter* newFilter) {
    cScopedLock lock(mutex);
    // Take the new reference before giving back the old one: attaching the
    // filter that is already attached must not let it die in between.
    if (newFilter != nullptr) newFilter->grab();
    releaseFilter();
    filter = newFilter;
    sendFilter = dynamic_cast<cFilter*>(newFilter);
    updateEffect();
}

void cEffect::removeFilter() {
    cScopedLock lock(mutex);
    if (filter == nullptr) return;
    releaseFilter();
    // Nothing is written, but the sources that send here bind the send
    // again, without the filter.
    ++changeCount;
    noteEffectBindingChange();
}

void cEffect::releaseFilter() {
    if (filter == nullptr) return;
    IFilter* released = filter;
    filter = nullptr;
    sendFilter = nullptr;
    released->drop();
}

unsigned long long cEffect::getChangeCount() {
    // Called on the update pass with the sound's lock held: sound, then
    // effect; the filter's count needs no lock of its own.
    cScopedLock lock(mutex);
    return combinedChangeCount(sendFilter != nullptr ? sendFilter->getChangeCount() : 0u);
}

bool cEffect::setEAXReverbPreset(const EAXReverbPreset& preset) {
    // Guarded like every other setter, so that a preset and a setter from
    // another thread cannot interleave their writes to the stored values.
    cScopedLock lock(mutex);
    EAXReverbParameters& reverb = groups.eaxReverb;
    reverb.density = preset.density;
    reverb.diffusion = preset.diffusion;
    reverb.gain = preset.gain;
    reverb.gainHF = preset.gainHF;
    reverb.gainLF = preset.gainLF;
    reverb.decayTime = preset.decayTime;
    reverb.decayHFRatio = preset.decayHFRatio;
    reverb.decayLFRatio = preset.decayLFRatio;
    reverb.reflectionsGain = preset.reflectionsGain;
    reverb.reflectionsDelay = preset.reflectionsDelay;
    reverb.reflectionsPan = {preset.reflectionsPan[0], preset.reflectionsPan[1], preset.reflectionsPan[2]};
    reverb.lateReverbGain = preset.lateReverbGain;
    reverb.lateReverbDelay = preset.lateReverbDelay;
    reverb.lateReverbPan = {preset.lateReverbPan[0], preset.lateReverbPan[1], preset.lateReverbPan[2]};
    reverb.echoTime = preset.echoTime;
    reverb.echoDepth = preset.echoDepth;
    reverb.modulationTime = preset.modulationTime;
    reverb.modulationDepth = preset.modulationDepth;
    reverb.airAbsorptionGainHF = preset.airAbsorptionGainHF;
    reverb.hfReference = preset.hfReference;
    reverb.lfReference = preset.lfReference;
    reverb.roomRolloffFactor = preset.roomRolloffFactor;
    reverb.decayHFLimit = preset.decayHFLimit == 1;
    return updateEffect();
}

bool cEffect::updateEffect() {
    ++lastUpdated;
    ++changeCount;
    // The sounds that send here bind the send again on the next manager pass.
    noteEffectBindingChange();
    const ALenum openALType = toOpenALEffectType(type);
    if (!canUseEFX() || slotName.get() == 0 || effectName.get() == 0) return false;

    cScopedLock efxLock(efx->mutex);
    const ALuint effect = effectName.get();
    const ALuint slot = slotName.get();
    valid = alCallsSucceed([&] { efx->alEffecti(effect, AL_EFFECT_TYPE, openALType); });
    if (!valid) return false;
    // From here on the effect object has changed, so whatever step fails it
    // is loaded into the slot again: OpenAL copies an effect into a slot only
    // when it is loaded, and the slot would go on with the old parameters.
    const bool written =
        alCallsSucceed([&] { efx->alAuxiliaryEffectSlotf(slot, AL_EFFECTSLOT_GAIN, masterVolume); }) &&
        alCallsSucceed([&] {
            efx->alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, sendAuto ? AL_TRUE : AL_FALSE);
        }) &&
        alCallsSucceed([&] { writeEffectParameters(*efx, effect, type, groups); });
    const bool loaded = loadIntoSlot();
    valid = written && loaded;
    return valid;
}

bool cEffect::loadIntoSlot() {
    return alCallsSucceed([&] {
        efx->alAuxiliaryEffectSloti(slotName.get(), AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effectName.get()));
    });
}

}  // namespace velvox
