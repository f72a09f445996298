/*
 * A readable, seekable byte stream over a memory block, either borrowed or copied. The position
 * always stays within [0, size], and reads are cut short at the end of the block.
 */
#include "decoders/memorysource.h"

#include <cstdint>
#include <cstring>

#include "velvox/imemoryprovider.h"

namespace velvox {

cMemorySource::cMemorySource(const void* source, int sourceSize, bool copy) {
    // Nothing is taken, so the source stays invalid with size 0 and null data.
    if (source == nullptr || sourceSize <= 0) return;
    size = sourceSize;
    if (copy) {
        // The copy comes from the memory provider, and only then is ownsData set, so that the
        // destructor returns the block to that same provider.
        void* block = getMemoryProvider()->allocate(static_cast<size_t>(sourceSize), __FILE__, __LINE__,
                                                    "velvox::cMemorySource::cMemorySource");
        if (block != nullptr) {
            std::memcpy(block, source, static_cast<size_t>(sourceSize));
            data = static_cast<const unsigned char*>(block);
            ownsData = true;
        }
    } else {
        data = static_cast<const unsigned char*>(source);
    }
    valid = data != nullptr;
    // A failed copy leaves nothing to deliver, so it reports no size either.
    if (!valid) size = 0;
}

cMemorySource::~cMemorySource() {
    if (ownsData) getMemoryProvider()->deallocate(const_cast<unsigned char*>(data));
}

// This returns the smaller of requested and the bytes left: with a size of 10 and a position of 8,
// a request of 5 gives 2 bytes, and every later read gives 0.
int cMemorySource::read(void* output, int requested) {
    if (requested <= 0 || data == nullptr) return 0;
    const int remaining = size - position;
    const int count = requested > remaining ? remaining : requested;
    if (count > 0) std::memcpy(output, data + position, static_cast<size_t>(count));
    position += count;
    return count;
}

bool cMemorySource::seek(int amount, bool relative) {
    // Worked out in 64 bits: a relative move near the int limits must not wrap.
    const int64_t target = relative ? static_cast<int64_t>(position) + amount : amount;
    if (target > size) {
        position = size;
        return false;
    }
    if (target < 0) {
        position = 0;
        return false;
    }
    position = static_cast<int>(target);
    return true;
}

}  // namespace velvox
