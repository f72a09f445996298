#pragma once

#include "effects/effectparametergroups.h"
#include "effects/efxfunctions.h"
#include "effects/efxobjectname.h"
#include "effects/filter.h"
#include "engine/mutex.h"
#include "velvox/ieffect.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// An EFX effect object loaded into an auxiliary effect slot of its own. Made
// only by the effects object, over its table.
class cEffect : public IEffect, public cMemoryOverride {
public:
    // Makes the slot and the effect and loads the effect into the slot. Every
    // later change is written to the effect object, which is then loaded into
    // the slot again. The effect starts as type Null and nothing else is
    // written until the first setter.
    explicit cEffect(EFXFunctions* efx);
    // Gives back the reference held on the attached filter and deletes the
    // effect and its slot.
    ~cEffect() override;

    const EffectType& getType() override { return type; }
    void setType(const EffectType& newType) override;

    const EAXReverbParameters& getEAXReverbParameters() override { return groups.eaxReverb; }
    void setEAXReverbParameters(const EAXReverbParameters& parameters) override;
    const ReverbParameters& getReverbParameters() override { return groups.reverb; }
    void setReverbParameters(const ReverbParameters& parameters) override;
    const ChorusParameters& getChorusParameters() override { return groups.chorus; }
    void setChorusParameters(const ChorusParameters& parameters) override;
    const DistortionParameters& getDistortionParameters() override { return groups.distortion; }
    void setDistortionParameters(const DistortionParameters& parameters) override;
    const EchoParameters& getEchoParameters() override { return groups.echo; }
    void setEchoParameters(const EchoParameters& parameters) override;
    const FlangerParameters& getFlangerParameters() override { return groups.flanger; }
    void setFlangerParameters(const FlangerParameters& parameters) override;
    const FrequencyShiftParameters& getFrequencyShiftParameters() override { return groups.frequencyShift; }
    void setFrequencyShiftParameters(const FrequencyShiftParameters& parameters) override;
    const VocalMorpherParameters& getVocalMorpherParameters() override { return groups.vocalMorpher; }
    void setVocalMorpherParameters(const VocalMorpherParameters& parameters) override;
    const PitchShifterParameters& getPitchShifterParameters() override { return groups.pitchShifter; }
    void setPitchShifterParameters(const PitchShifterParameters& parameters) override;
    const RingModulatorParameters& getRingModulatorParameters() override { return groups.ringModulator; }
    void setRingModulatorParameters(const RingModulatorParameters& parameters) override;
    const AutowahParameters& getAutowahParameters() override { return groups.autowah; }
    void setAutowahParameters(const AutowahParameters& parameters) override;
    const CompressorParameters& getCompressorParameters() override { return groups.compressor; }
    void setCompressorParameters(const CompressorParameters& parameters) override;
    const EqualizerParameters& getEqualizerParameters() override { return groups.equalizer; }
    void setEqualizerParameters(const EqualizerParameters& parameters) override;

    float getMasterVolume() override { return masterVolume; }
    void setMasterVolume(const float& volume) override;
    bool isSendAuto() override { return sendAuto; }
    void setSendAuto(const bool& newSendAuto) override;

    IFilter* getFilter() override { return filter; }
    void attachFilter(IFilter* newFilter) override;
    void removeFilter() override;

    unsigned int getLastUpdated() override { return lastUpdated; }
    bool isValid() override { return valid; }

    bool setEAXReverbPreset(const EAXReverbPreset& preset) override;

    // The OpenAL names (0 when there is none), for the sounds that send to
    // the effect.
    ALuint getOpenALEffect() const { return effectName.get(); }
    ALuint getOpenALEffectSlot() const { return slotName.get(); }

    // Counts what a source that sends to the effect has to bind again: every
    // apply, a send filter attached or removed (high 32 bits), and every
    // change of the attached filter (low 32 bits). Takes the effect's lock,
    // which keeps the attached filter alive while its count is read.
    unsigned long long getChangeCount();

    // Runs use(slot, sendFilter, changeCount) under the effect's lock and the
    // send filter's, so that neither is rewritten nor the filter let go while
    // a source binds them. slot is 0 when the effect is not valid; sendFilter
    // is 0 when no filter of the engine's is attached. Lock order: sound,
    // effect, filter, then the table.
    template <class Use>
    void useForBinding(Use&& use) {
        cScopedLock lock(mutex);
        const ALuint slot = valid ? slotName.get() : 0u;
        if (sendFilter == nullptr) {
            use(slot, 0u, combinedChangeCount(0));
            return;
        }
        sendFilter->useForBinding([&](ALuint filterName, bool, unsigned int filterChanges) {
            use(slot, filterName, combinedChangeCount(filterChanges));
        });
    }

private:
    bool canUseEFX() const { return efx != nullptr && efx->supported; }
    // Stores a group and writes the effect, under the object's mutex.
    template <class Group>
    void storeAndUpdate(Group& stored, const Group& parameters);
    // Writes the type, the slot's gain and send-auto flag and the selected
    // group; the caller holds the object's mutex. Returns, and records in
    // valid, whether OpenAL took them.
    bool updateEffect();
    void releaseFilter();
    // Loads the effect object into the slot, which is how OpenAL hears the
    // object's current parameters; under the table's mutex.
    bool loadIntoSlot();
    unsigned long long combinedChangeCount(unsigned int filterChanges) const {
        return (static_cast<unsigned long long>(changeCount) << 32) | filterChanges;
    }

    EFXFunctions* efx;
    cMutex mutex;
    EffectType type = EffectType::Null;
    float masterVolume = 1.0f;
    bool sendAuto = false;
    unsigned int lastUpdated = 0;
    bool valid = false;
    IFilter* filter = nullptr;
    // The attached filter when it is one of the engine's (it has an OpenAL
    // name to bind), else null.
    cFilter* sendFilter = nullptr;
    // Raised, under the mutex, by every apply and by removeFilter.
    unsigned int changeCount = 0;
    // The slot is declared first so that, whatever path ends the effect, the
    // effect object is deleted before the slot that held it.
    cEffectSlotName slotName;
    cEffectObjectName effectName;
    EffectParameterGroups groups;
};

}  // namespace velvox
