// Commands that make numbered filters, set their type and gains, and put
// them on a sound's direct path.
#include "command/commands.h"
#include "command/efxtables.h"
#include "command/forwarding.h"

using namespace velvox;
using namespace velvox::command;

namespace {

void setFilterGain(int32_t number, void (IFilter::*setter)(const float&), const float& gain) {
    if (IFilter* filter = madeFilter(number)) (filter->*setter)(gain);
}

int32_t filterGain(int32_t number, float (IFilter::*getter)()) {
    IFilter* filter = madeFilter(number);
    return floatBits(filter != nullptr ? (filter->*getter)() : 0.0f);
}

}  // namespace

VX_COMMAND void vxMakeFilter(int32_t number) { makeFilter(number); }

VX_COMMAND int32_t vxGetFilterExist(int32_t number) { return filterExists(number); }

// The engine's FilterType numbers: 0 null, 1 low-pass, 2 high-pass, 3
// band-pass. Other values are stored and read back as they are, and the
// engine applies them as the null filter.
VX_COMMAND void vxSetFilterMode(int32_t number, int32_t type) {
    if (IFilter* filter = madeFilter(number)) filter->setType(static_cast<FilterType>(type));
}

VX_COMMAND int32_t vxGetFilterMode(int32_t number) {
    IFilter* filter = madeFilter(number);
    return filter != nullptr ? static_cast<int32_t>(filter->getType()) : 0;
}

VX_COMMAND void vxSetFilterVolume(int32_t number, float gain) { setFilterGain(number, &IFilter::setVolume, gain); }
VX_COMMAND int32_t vxGetFilterVolume(int32_t number) { return filterGain(number, &IFilter::getVolume); }
VX_COMMAND void vxSetFilterHFVolume(int32_t number, float gain) {
    setFilterGain(number, &IFilter::setHighFrequencyVolume, gain);
}
VX_COMMAND int32_t vxGetFilterHFVolume(int32_t number) {
    return filterGain(number, &IFilter::getHighFrequencyVolume);
}
VX_COMMAND void vxSetFilterLFVolume(int32_t number, float gain) {
    setFilterGain(number, &IFilter::setLowFrequencyVolume, gain);
}
VX_COMMAND int32_t vxGetFilterLFVolume(int32_t number) { return filterGain(number, &IFilter::getLowFrequencyVolume); }

// Puts the filter on the sound's direct path; filter 0 takes it off.
// Checks: the sound (1, 8, 2), then the filter (8, 2).
VX_COMMAND void vxAttachFilterToSound(int32_t soundNumber, int32_t filterNumber) {
    IAudioSource* sound = usedSound(soundNumber);
    IFilter* filter = nullptr;
    if (sound == nullptr || !filterOrNone(filterNumber, &filter)) return;
    if (filter != nullptr) {
        sound->attachFilter(filter);
    } else {
        sound->removeFilter();
    }
}
