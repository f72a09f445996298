#pragma once

#include "velvox/efxtypes.h"
#include "velvox/ieffect.h"
#include "velvox/ifilter.h"

namespace velvox {

// Access to the OpenAL effects extension (EFX) of the manager's device: what
// the device supports, found once when the device was opened, and the making
// of effects and filters. The order of the operations is part of the
// interface: native callers rely on it.
class IAudioEffects {
public:
    virtual ~IAudioEffects() {}

    // A new effect or filter with one reference, which belongs to the caller;
    // null when EFX is missing or OpenAL could not make the object.
    virtual IEffect* createEffect() = 0;
    virtual IFilter* createFilter() = 0;

    // Number of auxiliary effect slots the device granted (at most 256).
    virtual unsigned int getMaxEffectsSupported() = 0;
    // Whether the device accepts the type; false for values outside the
    // enumeration.
    virtual bool isEffectSupported(const EffectType& type) = 0;
    virtual bool isFilterSupported(const FilterType& type) = 0;
};

}  // namespace velvox
