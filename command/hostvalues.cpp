/*
 * Converts float and string results into the host's forms: a float as its raw bits, and a string
 * as a copy made in memory from the host's string service.
 */
#include "command/hostvalues.h"

#include <cstring>

#include "command/modulestate.h"

namespace velvox {
namespace command {

int32_t floatBits(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

char* hostString(char* previous, const char* text) {
    HostStringService service = state.coreData != nullptr ? state.coreData->stringService : nullptr;
    if (service == nullptr) return nullptr;
    // The old string is freed before the null-text check, so it goes even when the new result is
    // null.
    if (previous != nullptr) service(&previous, 0);
    char* result = nullptr;
    if (text == nullptr) return nullptr;
    const size_t size = std::strlen(text) + 1;
    service(&result, static_cast<uint32_t>(size));
    if (result != nullptr) std::memcpy(result, text, size);
    return result;
}

}  // namespace command
}  // namespace velvox
