#pragma once

#include <atomic>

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

    // Counts the changes of type and gains. OpenAL copies a filter into a
    // source when the source binds it, so a user compares this with the count
    // it bound to know when to bind again. Readable without the lock.
    unsigned int getChangeCount() const { return changeCount.load(std::memory_order_acquire); }

    // Runs use(name, valid, changeCount) under the filter's lock, so that no
    // setter rewrites the OpenAL filter while a source copies it, and the
    // count handed over is the one that copy holds. Lock order: the caller
    // may hold a sound's or an effect's lock, never the table's.
    template <class Use>
    void useForBinding(Use&& use) {
        cScopedLock lock(mutex);
        use(filterName.get(), valid, getChangeCount());
    }

private:
    bool canUseEFX() const { return efx != nullptr && efx->supported; }
    // Writes the type and the gains that type uses; the caller holds the
    // object's mutex. Returns, and records in valid, whether OpenAL took them.
    bool updateFilter();
    bool writeFilter();

    EFXFunctions* efx;
    cMutex mutex;
    FilterType type = FilterType::Null;
    float volume = 1.0f;
    float lowFrequencyVolume = 1.0f;
    float highFrequencyVolume = 1.0f;
    unsigned int lastUpdated = 0;
    bool valid = false;
    cFilterObjectName filterName;
    // Raised after each apply's writes, under the object's mutex.
    std::atomic<unsigned int> changeCount{0};
};

}  // namespace velvox
