#pragma once

#include "effects/efxfunctions.h"
#include "engine/mutex.h"
#include "velvox/iaudioeffects.h"

namespace velvox {

// The manager's access to EFX: owns the table of entry points, probes once
// per opened device what the device supports, and makes effects and
// filters. Lives inside the manager, so it is not a heap class.
class cAudioEffects : public IAudioEffects {
public:
    cAudioEffects() = default;
    ~cAudioEffects() override = default;
    cAudioEffects(const cAudioEffects&) = delete;
    cAudioEffects& operator=(const cAudioEffects&) = delete;

    IEffect* createEffect() override;
    IFilter* createFilter() override;
    unsigned int getMaxEffectsSupported() override { return maxEffectSlots; }
    bool isEffectSupported(const EffectType& type) override;
    bool isFilterSupported(const FilterType& type) override;

    // The owned table, for the manager (which loads it) and for sounds.
    EFXFunctions* getEFXInterface() { return &efx; }

    // Counts the auxiliary effect slots the device grants (up to 256) and
    // finds which effect and filter types it accepts. Runs after the table
    // was loaded, without holding the table's mutex. Earlier findings are
    // dropped first, so a device without EFX reports no support at all.
    void checkEFXSupport();

private:
    void probeEffectTypes();
    void probeFilterTypes();

    cMutex mutex;
    EFXFunctions efx;
    unsigned int maxEffectSlots = 0;
    bool effectSupport[kEffectTypeCount] = {};
    bool filterSupport[kFilterTypeCount] = {};
};

}  // namespace velvox
