#include "engine/standardmemoryprovider.h"

#include <cstdlib>
#include <new>

namespace velvox {

void* cStandardMemoryProvider::allocate(size_t size, const char*, int, const char*) { return std::malloc(size); }

void cStandardMemoryProvider::deallocate(void* pointer) {
    if (pointer != nullptr) std::free(pointer);
}

size_t cStandardMemoryProvider::getMaxAllocationSize() { return 4294967295u; }

IMemoryProvider* getMemoryProvider() {
    // Built in static storage on first use and never destroyed: engine
    // containers of other static objects still give their memory back to it
    // while the library is being unloaded.
    alignas(cStandardMemoryProvider) static unsigned char storage[sizeof(cStandardMemoryProvider)];
    static IMemoryProvider* const provider = new (storage) cStandardMemoryProvider();
    return provider;
}

}  // namespace velvox
