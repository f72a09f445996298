#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vxhost {

// The host's string service, which the library reaches through the first
// field of the core data block: a size of 0 frees *string (when it is not
// null) and sets it to null; any other size allocates that many bytes and
// stores their address in *string.
//
// It keeps a record of the strings it gave out, so that the host can tell
// when the library frees something it never allocated, keeps a string it
// should have freed, or returns a string that did not come from here.
namespace stringservice {

void serve(char** string, uint32_t size);

// The serial number of the live allocation at `string` (every allocation
// gets the next number, starting at 1), or 0 when `string` is not live. An
// address that was freed and handed out again gets a new number.
uint64_t serialOf(const char* string);

// How many allocations are live.
size_t liveCount();

// Frees every string still live: the host's own at the end of a run, and
// any the library lost.
void releaseAll();

// The first misuse seen since the last call (such as freeing a pointer the
// service never gave out), cleared by reading it; empty when there was none.
std::string takeMisuse();

}  // namespace stringservice
}  // namespace vxhost
