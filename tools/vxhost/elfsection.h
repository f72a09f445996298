#pragma once

#include <stdexcept>
#include <string>

namespace vxhost {

// A file that is not a readable 64-bit little-endian ELF file, or that lacks
// the section asked for.
class ElfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the bytes of the section called `name` in the ELF file at `path`,
// found through the file's section headers. Only 64-bit little-endian files
// are read (the shared libraries of the platform vxhost runs on).
std::string readElfSection(const std::string& path, const std::string& name);

}  // namespace vxhost
