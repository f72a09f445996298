#pragma once

#include "velvox/idatasource.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// A data source over a block of memory. With copy set it keeps its own copy
// of the caller's bytes, taken from the memory provider; without, it reads
// the caller's block in place and leaves it to the caller to free.
class cMemorySource : public IDataSource, public cMemoryOverride {
public:
    // Null data or a size of 0 or less, or a copy that could not be
    // allocated, gives an invalid source of size 0.
    cMemorySource(const void* data, int size, bool copy);
    ~cMemorySource() override;
    cMemorySource(const cMemorySource&) = delete;
    cMemorySource& operator=(const cMemorySource&) = delete;

    bool isValid() override { return valid; }
    int getCurrentPos() override { return position; }
    int getSize() override { return size; }
    int read(void* output, int size) override;
    // Lands within [0, size]: a target outside is moved to the nearer end and
    // the result is false.
    bool seek(int amount, bool relative) override;

private:
    const unsigned char* data = nullptr;
    int size = 0;
    bool valid = false;
    int position = 0;
    bool ownsData = false;
};

}  // namespace velvox
