#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace vxhost {

class MemoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Numbered blocks of host memory holding a file's bytes, whose address and
// size scripts pass to commands as R arguments. Block numbers are 1 or more.
class MemoryBlocks {
public:
    // Reads the whole file into block `number`, which must be free.
    void load(int64_t number, const std::string& path);
    void free(int64_t number);
    int64_t address(int64_t number) const;
    int64_t size(int64_t number) const;

private:
    struct Block {
        std::unique_ptr<unsigned char[]> bytes;
        int64_t size = 0;
    };
    const Block& find(int64_t number) const;

    std::map<int64_t, Block> blocks_;
};

}  // namespace vxhost
