#include "effects/filter.h"

#include "engine/updateschedule.h"

#include "effects/alerror.h"
#include "effects/efxtypemapping.h"

namespace velvox {

cFilter::cFilter(EFXFunctions* efxTable) : efx(efxTable) {
    cScopedLock lock(mutex);
    if (!canUseEFX()) return;
    cScopedLock efxLock(efx->mutex);
    valid = filterName.generate(efx);
}

cFilter::~cFilter() {
    cScopedLock lock(mutex);
    filterName.reset();
}

void cFilter::setType(const FilterType& newType) {
    cScopedLock lock(mutex);
    type = newType;
    updateFilter();
}

void cFilter::setVolume(const float& newVolume) {
    cScopedLock lock(mutex);
    volume = newVolume;
    updateFilter();
}

void cFilter::setLowFrequencyVolume(const float& newVolume) {
    cScopedLock lock(mutex);
    lowFrequencyVolume = newVolume;
    updateFilter();
}

void cFilter::setHighFrequencyVolume(const float& newVolume) {
    cScopedLock lock(mutex);
    highFrequencyVolume = newVolume;
    updateFilter();
}

bool cFilter::updateFilter() {
    const bool written = writeFilter();
    // Raised once the writes are done: a source that binds the filter and
    // records this count has copied every one of them.
    changeCount.fetch_add(1, std::memory_order_acq_rel);
    // The sounds that hold it bind it again on the next manager pass.
    noteEffectBindingChange();
    return written;
}

bool cFilter::writeFilter() {
    ++lastUpdated;
    const ALenum openALType = toOpenALFilterType(type);
    if (filterName.get() == 0 || !canUseEFX()) return false;

    cScopedLock efxLock(efx->mutex);
    const ALuint filter = filterName.get();
    valid = alCallsSucceed([&] { efx->alFilteri(filter, AL_FILTER_TYPE, openALType); });
    if (!valid) return false;

    // Only the gains of the selected type; one error check for the group.
    valid = alCallsSucceed([&] {
        switch (openALType) {
            case AL_FILTER_LOWPASS:
                efx->alFilterf(filter, AL_LOWPASS_GAIN, volume);
                efx->alFilterf(filter, AL_LOWPASS_GAINHF, highFrequencyVolume);
                break;
            case AL_FILTER_HIGHPASS:
                efx->alFilterf(filter, AL_HIGHPASS_GAIN, volume);
                efx->alFilterf(filter, AL_HIGHPASS_GAINLF, lowFrequencyVolume);
                break;
            case AL_FILTER_BANDPASS:
                efx->alFilterf(filter, AL_BANDPASS_GAIN, volume);
                efx->alFilterf(filter, AL_BANDPASS_GAINLF, lowFrequencyVolume);
                efx->alFilterf(filter, AL_BANDPASS_GAINHF, highFrequencyVolume);
                break;
            default:
                break;
        }
    });
    return valid;
}

}  // namespace velvox
