#pragma once

#include <cstdint>

#include "command/modulestate.h"

namespace velvox {
namespace command {

// The checks every command runs before it acts, in this order, stopping at
// the first failure and recording its error:
//   device: a playback device is initialized (error 1, or the code given)
//           and has not been lost since (error 19);
//   number: 1 <= n <= the slot count (error 8);
//   in use / free: the slot holds a sound (error 2) / holds none (error 6).

bool deviceReady(ErrorCode noDeviceError = kNoDevice);

// The slot of a sound number that passes the device, number and in-use
// checks; null after a failed check.
SoundSlot* usedSlot(int32_t number);
// The sound in such a slot, or null.
IAudioSource* usedSound(int32_t number);
// The slot of a number that passes the device, number and free checks.
SoundSlot* freeSlot(int32_t number, ErrorCode noDeviceError = kNoDevice);

}  // namespace command
}  // namespace velvox
