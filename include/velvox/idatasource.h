#pragma once

#include "velvox/irefcounted.h"

namespace velvox {

// A seekable byte stream of known size that a decoder reads its stored sound
// from. Sizes and positions are signed 32-bit byte counts.
class IDataSource : public IRefCounted {
public:
    virtual ~IDataSource() {}

    // Whether the source holds data it can deliver.
    virtual bool isValid() = 0;
    // Byte offset of the next read.
    virtual int getCurrentPos() = 0;
    // Total size in bytes.
    virtual int getSize() = 0;
    // Copies up to size bytes into output; returns how many it copied, 0 at
    // the end.
    virtual int read(void* output, int size) = 0;
    // Moves to amount (from the start, or from the current position when
    // relative); returns whether the position landed exactly there.
    virtual bool seek(int amount, bool relative) = 0;
};

}  // namespace velvox
