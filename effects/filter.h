#pragma once

#include "effects/efxfunctions.h"
#include "effects/efxobjectname.h"
#include "engine/mutex.h"
#include "velvox/ifilter.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// An EFX filter object. Made only by the effects object, over its table.
class cFilter : public IFilter, public cMemoryOverride {
public:
    // Makes the OpenAL filter when the table is supported; the filter starts
    // as type Null and nothing is written until the first setter.
    explicit cFilter(EFXFunctions* efx);
    ~cFilter() override;

    const FilterType& getType() override { return type; }
    void setType(const FilterType& newType) override;
    float getVolume() override { return volume; }
    void setVolume(const float& newVolume) override;
    float getLowFrequencyVolume() override { return lowFrequencyVolume; }
    void setLowFrequencyVolume(const float& newVolume) override;
    float getHighFrequencyVolume() override { return highFrequencyVolume; }
    void setHighFrequencyVolume(const float& newVolume) override;
    unsigned int getLastUpdated() override { return lastUpdated; }
    bool isValid() override { return valid; }

    // The OpenAL filter name (0 when there is none), for the sounds that bind it.
    ALuint getOpenALFilter() const { return filterName.get(); }

private:
    bool canUseEFX() const { return efx != nullptr && efx->supported; }
    // Writes the type and the gains that type uses; the caller holds the
    // object's mutex. Returns, and records in valid, whether OpenAL took them.
    bool updateFilter();

    EFXFunctions* efx;
    cMutex mutex;
    FilterType type = FilterType::Null;
    float volume = 1.0f;
    float lowFrequencyVolume = 1.0f;
    float highFrequencyVolume = 1.0f;
    unsigned int lastUpdated = 0;
    bool valid = false;
    cFilterObjectName filterName;
};

}  // namespace velvox
