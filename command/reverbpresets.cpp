/*
 * Holds the 26 classic EAX reverb environments as OpenAL's preset values, in the order the header
 * numbers them, and hands out a pointer to one by its number.
 */
#include "command/reverbpresets.h"

#include <AL/efx-presets.h>

#include <iterator>

namespace velvox {
namespace command {

namespace {

// Taken as they stand from OpenAL's published presets.
const EAXReverbPreset kEnvironments[] = {
    EFX_REVERB_PRESET_GENERIC,       EFX_REVERB_PRESET_PADDEDCELL,   EFX_REVERB_PRESET_ROOM,
    EFX_REVERB_PRESET_BATHROOM,      EFX_REVERB_PRESET_LIVINGROOM,   EFX_REVERB_PRESET_STONEROOM,
    EFX_REVERB_PRESET_AUDITORIUM,    EFX_REVERB_PRESET_CONCERTHALL,  EFX_REVERB_PRESET_CAVE,
    EFX_REVERB_PRESET_ARENA,         EFX_REVERB_PRESET_HANGAR,       EFX_REVERB_PRESET_CARPETEDHALLWAY,
    EFX_REVERB_PRESET_HALLWAY,       EFX_REVERB_PRESET_STONECORRIDOR, EFX_REVERB_PRESET_ALLEY,
    EFX_REVERB_PRESET_FOREST,        EFX_REVERB_PRESET_CITY,         EFX_REVERB_PRESET_MOUNTAINS,
    EFX_REVERB_PRESET_QUARRY,        EFX_REVERB_PRESET_PLAIN,        EFX_REVERB_PRESET_PARKINGLOT,
    EFX_REVERB_PRESET_SEWERPIPE,     EFX_REVERB_PRESET_UNDERWATER,   EFX_REVERB_PRESET_DRUGGED,
    EFX_REVERB_PRESET_DIZZY,         EFX_REVERB_PRESET_PSYCHOTIC,
};
// The count must stay 26 so that numbers 0 to 25 match the header's list; adding or dropping a row
// fails the build.
static_assert(std::size(kEnvironments) == 26, "26 classic environments");

}  // namespace

const EAXReverbPreset* reverbPreset(int32_t number) {
    // The range is checked before indexing, so -1 or 26 gives null, which vxSetEffectReverbPreset
    // turns into error 8.
    return number >= 0 && number < static_cast<int32_t>(std::size(kEnvironments)) ? &kEnvironments[number] : nullptr;
}

}  // namespace command
}  // namespace velvox
