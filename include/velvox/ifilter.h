#pragma once

#include "velvox/efxtypes.h"
#include "velvox/irefcounted.h"

namespace velvox {

// An EFX filter: a type and three gains. A sound uses it on its direct path,
// an effect on the send that feeds it; each holder keeps a reference. Every
// setter stores its value and writes the filter to OpenAL at once. The order
// of the operations is part of the interface: native callers rely on it.
class IFilter : public IRefCounted {
public:
    virtual ~IFilter() {}

    virtual const FilterType& getType() = 0;
    virtual void setType(const FilterType& type) = 0;

    // Overall gain.
    virtual float getVolume() = 0;
    virtual void setVolume(const float& volume) = 0;

    // Gain below the crossover; written for high-pass and band-pass.
    virtual float getLowFrequencyVolume() = 0;
    virtual void setLowFrequencyVolume(const float& volume) = 0;

    // Gain above the crossover; written for low-pass and band-pass.
    virtual float getHighFrequencyVolume() = 0;
    virtual void setHighFrequencyVolume(const float& volume) = 0;

    // How many times the filter was written to OpenAL (or tried to be).
    virtual unsigned int getLastUpdated() = 0;
    // Whether the OpenAL filter exists and the last write raised no error.
    virtual bool isValid() = 0;
};

}  // namespace velvox
