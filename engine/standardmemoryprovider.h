#pragma once

#include "velvox/imemoryprovider.h"

namespace velvox {

// The provider every engine allocation goes to: plain malloc and free.
class cStandardMemoryProvider : public IMemoryProvider {
public:
    void* allocate(size_t size, const char* filename, int line, const char* function) override;
    void deallocate(void* pointer) override;
    size_t getMaxAllocationSize() override;
};

}  // namespace velvox
