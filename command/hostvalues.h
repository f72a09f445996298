#pragma once

#include <cstdint>

namespace velvox {
namespace command {

// A float result crosses the host boundary as the bits of the float in a
// 32-bit integer.
int32_t floatBits(float value);

// Produces a string result through the host's string service: frees the
// host's previous string for this command, then hands back a new copy of
// text, or null when there is no text (or no string service).
char* hostString(char* previous, const char* text);

}  // namespace command
}  // namespace velvox
