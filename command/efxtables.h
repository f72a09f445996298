#pragma once

#include <cstdint>

#include "command/modulestate.h"

namespace velvox {
namespace command {

// The numbered effects and filters that programs make. The module holds the
// reference the effects object handed out with each one; a sound that uses
// one holds its own, so a deleted sound lets go of its effects and filters
// without touching the tables.
//
// Checks run in the order of the sound commands, stopping at the first
// failure: device (error 1), number (error 8), then made (error 2) or, for a
// make, free (error 6). Effects are numbered 1 to the number of auxiliary
// slots the effects object found; filters 1 to 32.

// Number of effects a program may make: the auxiliary slots found (0
// without EFX).
int32_t effectCount();

// The effect or filter of a number that passes the checks; null after a
// failed check.
IEffect* madeEffect(int32_t number);
IFilter* madeFilter(int32_t number);

// An effect or filter for a sound to use: number 0 stands for none (result
// true, object null); any other number must pass the number and made
// checks. The caller has checked the device with the sound.
bool effectOrNone(int32_t number, IEffect** effect);
bool filterOrNone(int32_t number, IFilter** filter);

// Makes effect or filter n after the device, number and free checks; error
// 18 when the engine makes none.
void makeEffect(int32_t number);
void makeFilter(int32_t number);

// 1 when the number names a made effect or filter, else 0; never an error.
int32_t effectExists(int32_t number);
int32_t filterExists(int32_t number);

// Gives back every effect and filter reference the module holds. Runs
// before the manager that made them goes, since they use its EFX table.
void releaseEffectsAndFilters();

}  // namespace command
}  // namespace velvox
