/*
 * Keeps whole files in numbered heap buffers held in a map, so that scripts can pass a buffer's
 * address and size to commands as plain integers. load reads a file into a new entry. free,
 * address and size all go through find, which checks the number and throws MemoryError when no
 * block has it. A number must be freed before it can be loaded again.
 */
#include "memoryblocks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vxhost {
namespace {

// Rejects 0 and every negative number, for loading and for lookups alike.
void checkNumber(int64_t number) {
    if (number < 1) throw MemoryError("memory block numbers are 1 or more, not " + std::to_string(number));
}

}  // namespace

void MemoryBlocks::load(int64_t number, const std::string& path) {
    checkNumber(number);
    // An existing block is never replaced, so its buffer stays alive until free is called for that
    // number.
    if (blocks_.count(number) != 0) {
        throw MemoryError("memory block " + std::to_string(number) + " is already loaded (FREE MEMORY it first)");
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw MemoryError("cannot open \"" + path + "\": " + std::strerror(errno));
    // Closes the file on every way out of this function, including each throw below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    // Finds the length by seeking to the end, then rewinds so that fread starts at byte 0.
    if (std::fseek(file, 0, SEEK_END) != 0) throw MemoryError("cannot read \"" + path + "\": " + std::strerror(errno));
    const long length = std::ftell(file);
    if (length < 0) throw MemoryError("cannot read \"" + path + "\": " + std::strerror(errno));
    std::rewind(file);

    Block block;
    block.size = length;
    // At least one byte, so that even an empty file has a real address.
    block.bytes.reset(new unsigned char[length > 0 ? length : 1]);
    // On a short read the function throws before the block reaches the map, and the block's
    // unique_ptr releases the buffer.
    if (length > 0 && std::fread(block.bytes.get(), 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        throw MemoryError("cannot read \"" + path + "\"");
    }
    // Moving the unique_ptr into the map does not move the bytes, so the address reported later
    // matches the buffer that fread filled.
    blocks_.emplace(number, std::move(block));
}

void MemoryBlocks::free(int64_t number) {
    // Called only to validate the number and throw when it is missing; erase then releases the
    // buffer.
    find(number);
    blocks_.erase(number);
}

int64_t MemoryBlocks::address(int64_t number) const {
    // The buffer pointer goes through uintptr_t into an int64_t, the form in which R arguments
    // carry it.
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(find(number).bytes.get()));
}

// Reports the file length, so an empty file gives 0 even though one byte is allocated for it.
int64_t MemoryBlocks::size(int64_t number) const { return find(number).size; }

const MemoryBlocks::Block& MemoryBlocks::find(int64_t number) const {
    checkNumber(number);
    auto found = blocks_.find(number);
    if (found == blocks_.end()) throw MemoryError("memory block " + std::to_string(number) + " is not loaded");
    return found->second;
}

}  // namespace vxhost
