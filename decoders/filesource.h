#pragma once

#include <cstdio>

#include "velvox/idatasource.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// A data source over a file on disk, read through the standard buffered file
// input. The size is measured once, when the file is opened.
class cFileSource : public IDataSource, public cMemoryOverride {
public:
    // A null or empty name, a file that cannot be opened, a directory, and a
    // file whose length cannot be measured or exceeds the 32-bit byte counts
    // give an invalid source.
    explicit cFileSource(const char* filename);
    ~cFileSource() override;
    cFileSource(const cFileSource&) = delete;
    cFileSource& operator=(const cFileSource&) = delete;

    bool isValid() override { return valid; }
    int getCurrentPos() override;
    int getSize() override { return size; }
    int read(void* output, int size) override;
    // The standard library allows a position beyond the end of the file; the
    // next read then returns 0.
    bool seek(int amount, bool relative) override;

private:
    bool open(const char* filename);

    bool valid = false;
    int size = 0;
    std::FILE* file = nullptr;
};

}  // namespace velvox
