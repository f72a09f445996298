#pragma once

#include <cstddef>

#include "velvox/export.h"

namespace velvox {

// The one allocator behind every heap block the engine takes for its own
// objects and containers. The call-site arguments are for diagnostics only.
class IMemoryProvider {
public:
    virtual void* allocate(size_t size, const char* filename, int line, const char* function) = 0;
    virtual void deallocate(void* pointer) = 0;
    virtual size_t getMaxAllocationSize() = 0;
};

// The process-wide provider; the same pointer on every call.
VELVOX_API IMemoryProvider* getMemoryProvider();

}  // namespace velvox
