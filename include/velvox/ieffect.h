#pragma once

#include "velvox/eaxreverbpreset.h"
#include "velvox/effectparameters.h"
#include "velvox/efxtypes.h"
#include "velvox/ifilter.h"
#include "velvox/irefcounted.h"

namespace velvox {

// An EFX effect loaded into an auxiliary effect slot of its own, with the
// parameters of every effect type, the slot gain, the send-auto flag and an
// optional filter for the send that feeds it. Every setter stores its value
// and writes the selected type's parameters to OpenAL at once. The order of
// the operations is part of the interface: native callers rely on it.
class IEffect : public IRefCounted {
public:
    virtual ~IEffect() {}

    virtual const EffectType& getType() = 0;
    virtual void setType(const EffectType& type) = 0;

    // Each set copies the whole group; the group is written only while its
    // type is selected, and kept while another one is.
    virtual const EAXReverbParameters& getEAXReverbParameters() = 0;
    virtual void setEAXReverbParameters(const EAXReverbParameters& parameters) = 0;
    virtual const ReverbParameters& getReverbParameters() = 0;
    virtual void setReverbParameters(const ReverbParameters& parameters) = 0;
    virtual const ChorusParameters& getChorusParameters() = 0;
    virtual void setChorusParameters(const ChorusParameters& parameters) = 0;
    virtual const DistortionParameters& getDistortionParameters() = 0;
    virtual void setDistortionParameters(const DistortionParameters& parameters) = 0;
    virtual const EchoParameters& getEchoParameters() = 0;
    virtual void setEchoParameters(const EchoParameters& parameters) = 0;
    virtual const FlangerParameters& getFlangerParameters() = 0;
    virtual void setFlangerParameters(const FlangerParameters& parameters) = 0;
    virtual const FrequencyShiftParameters& getFrequencyShiftParameters() = 0;
    virtual void setFrequencyShiftParameters(const FrequencyShiftParameters& parameters) = 0;
    virtual const VocalMorpherParameters& getVocalMorpherParameters() = 0;
    virtual void setVocalMorpherParameters(const VocalMorpherParameters& parameters) = 0;
    virtual const PitchShifterParameters& getPitchShifterParameters() = 0;
    virtual void setPitchShifterParameters(const PitchShifterParameters& parameters) = 0;
    virtual const RingModulatorParameters& getRingModulatorParameters() = 0;
    virtual void setRingModulatorParameters(const RingModulatorParameters& parameters) = 0;
    virtual const AutowahParameters& getAutowahParameters() = 0;
    virtual void setAutowahParameters(const AutowahParameters& parameters) = 0;
    virtual const CompressorParameters& getCompressorParameters() = 0;
    virtual void setCompressorParameters(const CompressorParameters& parameters) = 0;
    virtual const EqualizerParameters& getEqualizerParameters() = 0;
    virtual void setEqualizerParameters(const EqualizerParameters& parameters) = 0;

    // Gain of the effect's slot.
    virtual float getMasterVolume() = 0;
    virtual void setMasterVolume(const float& volume) = 0;

    // The slot's auxiliary-send-auto property.
    virtual bool isSendAuto() = 0;
    virtual void setSendAuto(const bool& sendAuto) = 0;

    // The filter for the send path, or null; no reference is added for the
    // caller.
    virtual IFilter* getFilter() = 0;
    // Holds one reference to the filter (null detaches) and gives back the
    // one held on the filter it replaces.
    virtual void attachFilter(IFilter* filter) = 0;
    // Gives back the reference held on the filter; nothing is written.
    virtual void removeFilter() = 0;

    // How many times the effect was written to OpenAL (or tried to be).
    virtual unsigned int getLastUpdated() = 0;
    // Whether the OpenAL objects exist and the last write raised no error.
    virtual bool isValid() = 0;

    // Copies the preset into the EAX reverb group and writes the effect;
    // returns whether OpenAL took it.
    virtual bool setEAXReverbPreset(const EAXReverbPreset& preset) = 0;
};

}  // namespace velvox
