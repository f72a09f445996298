#include "decoders/filesource.h"

#include <sys/stat.h>

#include <climits>

#include "decoders/narrowing.h"

namespace velvox {

namespace {

bool isDirectory(std::FILE* file) {
    struct stat status;
    return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

cFileSource::cFileSource(const char* filename) {
    valid = open(filename);
    if (!valid) {
        if (file != nullptr) std::fclose(file);
        file = nullptr;
        size = 0;
    }
}

cFileSource::~cFileSource() {
    if (file != nullptr) std::fclose(file);
}

bool cFileSource::open(const char* filename) {
    if (filename == nullptr || filename[0] == '\0') return false;
    file = std::fopen(filename, "rb");
    if (file == nullptr) return false;
    // A directory opens for reading on some systems but has no bytes to give,
    // and the end position it reports is not a length.
    if (isDirectory(file)) return false;
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long length = std::ftell(file);
    if (length < 0 || length > INT_MAX) return false;
    size = static_cast<int>(length);
    return std::fseek(file, 0, SEEK_SET) == 0;
}

// An invalid source has no stream: it stays at 0 and delivers nothing.
int cFileSource::getCurrentPos() { return file != nullptr ? clampToInt(std::ftell(file)) : 0; }

int cFileSource::read(void* output, int requested) {
    if (file == nullptr || requested <= 0) return 0;
    return static_cast<int>(std::fread(output, 1, static_cast<size_t>(requested), file));
}

bool cFileSource::seek(int amount, bool relative) {
    if (file == nullptr) return false;
    if (relative) {
        const long start = std::ftell(file);
        std::fseek(file, amount, SEEK_CUR);
        return std::ftell(file) == start + amount;
    }
    std::fseek(file, amount, SEEK_SET);
    return std::ftell(file) == amount;
}

}  // namespace velvox
