#pragma once

#include <cstdint>

#include "velvox/eaxreverbpreset.h"

namespace velvox {
namespace command {

// The classic reverb environments by number, in their usual order: 0
// generic, 1 padded cell, 2 room, 3 bathroom, 4 living room, 5 stone room,
// 6 auditorium, 7 concert hall, 8 cave, 9 arena, 10 hangar, 11 carpeted
// hallway, 12 hallway, 13 stone corridor, 14 alley, 15 forest, 16 city,
// 17 mountains, 18 quarry, 19 plain, 20 parking lot, 21 sewer pipe,
// 22 underwater, 23 drugged, 24 dizzy, 25 psychotic. Null for any other
// number.
const EAXReverbPreset* reverbPreset(int32_t number);

}  // namespace command
}  // namespace velvox
