/*
 * Sends heap allocation of engine classes to the memory provider with the caller's file, line and
 * function; both delete forms free through that provider.
 */
#include "velvox/memoryoverride.h"

#include "velvox/imemoryprovider.h"

namespace velvox {

void* cMemoryOverride::operator new(size_t size, const char* filename, int line, const char* function) noexcept {
    return getMemoryProvider()->allocate(size, filename, line, function);
}

void cMemoryOverride::operator delete(void* pointer) noexcept { getMemoryProvider()->deallocate(pointer); }

void cMemoryOverride::operator delete(void* pointer, const char*, int, const char*) noexcept {
    getMemoryProvider()->deallocate(pointer);
}

}  // namespace velvox
