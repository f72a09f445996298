/*
 * Finds one named section in a 64-bit little-endian ELF file and returns its bytes, reading only
 * the headers it needs through a bounds-checked reader. ElfFile opens the file and records its
 * size once, and every read in readElfSection goes through ElfFile::read, which refuses any range
 * past the end of the file. readElfSection checks the file header and works out the section count
 * and the name table's index, including the extended forms kept in section header 0. It then loads
 * the name table and walks the section headers from index 1, comparing names.
 */
#include "elfsection.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace vxhost {
namespace {

class ElfFile {
public:
    // Seeking to the end and taking tellg gives the size that read checks every range against; the
    // stream is left at the end, which does no harm because read seeks before each read.
    explicit ElfFile(const std::string& path) : path_(path), in_(path, std::ios::binary) {
        if (!in_) throw ElfError(path + ": cannot open the file");
        in_.seekg(0, std::ios::end);
        size_ = static_cast<uint64_t>(in_.tellg());
    }

    uint64_t size() const { return size_; }

    // Reads `count` bytes at `offset`; a range outside the file is an error
    // (a truncated or damaged file must not be read past its end).
    void read(uint64_t offset, void* into, uint64_t count, const char* what) {
        // Written as count > size_ - offset rather than offset + count > size_, so the sum cannot
        // wrap for huge values from a damaged header; offset > size_ is tested first so the
        // subtraction cannot underflow.
        if (offset > size_ || count > size_ - offset) {
            throw ElfError(path_ + ": damaged ELF file: the " + std::string(what) + " lies outside the file");
        }
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(static_cast<char*>(into), static_cast<std::streamsize>(count));
        if (!in_) throw ElfError(path_ + ": cannot read the " + std::string(what));
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::ifstream in_;
    uint64_t size_ = 0;
};

// Section header `index` sits at e_shoff plus index times the entry size; the caller checks that
// e_shentsize equals sizeof(Elf64_Shdr) before relying on this.
Elf64_Shdr readSectionHeader(ElfFile& file, const Elf64_Ehdr& header, uint64_t index) {
    Elf64_Shdr section;
    file.read(header.e_shoff + index * sizeof(Elf64_Shdr), &section, sizeof section, "section header table");
    return section;
}

}  // namespace

std::string readElfSection(const std::string& path, const std::string& name) {
    ElfFile file(path);

    Elf64_Ehdr header;
    // The size test comes first, so a file shorter than the header is reported as not ELF rather
    // than as a failed read; the comma expression reads the header only when it fits, then
    // compares the magic bytes.
    if (file.size() < sizeof header || (file.read(0, &header, sizeof header, "ELF header"),
                                        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)) {
        throw ElfError(path + ": not an ELF file");
    }
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        throw ElfError(path + ": not a 64-bit little-endian ELF file");
    }
    if (header.e_shoff == 0) throw ElfError(path + ": the file has no section headers");
    if (header.e_shentsize != sizeof(Elf64_Shdr)) {
        throw ElfError(path + ": damaged ELF file: unexpected section header size");
    }

    // With many sections the count and the name table's index live in the
    // first section header instead of the file header.
    uint64_t sectionCount = header.e_shnum;
    uint64_t namesIndex = header.e_shstrndx;
    // An e_shnum of 0 means the real count is in sh_size of header 0, and SHN_XINDEX in e_shstrndx
    // means the real index is in its sh_link.
    if (sectionCount == 0 || namesIndex == SHN_XINDEX) {
        Elf64_Shdr first = readSectionHeader(file, header, 0);
        if (sectionCount == 0) sectionCount = first.sh_size;
        if (namesIndex == SHN_XINDEX) namesIndex = first.sh_link;
    }
    // Bounds the count by how many headers could fit in the whole file, so a damaged count cannot
    // drive the loop through an enormous number of reads; each header read is still range-checked
    // on its own.
    if (sectionCount > file.size() / sizeof(Elf64_Shdr)) {
        throw ElfError(path + ": damaged ELF file: the section header table lies outside the file");
    }
    if (namesIndex == SHN_UNDEF || namesIndex >= sectionCount) {
        throw ElfError(path + ": the file has no section name table");
    }

    Elf64_Shdr namesSection = readSectionHeader(file, header, namesIndex);
    // An SHT_NOBITS section occupies no bytes in the file, so its offset and size cannot be read
    // as a name table.
    if (namesSection.sh_type == SHT_NOBITS) throw ElfError(path + ": damaged ELF file: empty section name table");
    std::vector<char> names(namesSection.sh_size);
    file.read(namesSection.sh_offset, names.data(), names.size(), "section name table");

    // Index 0 is the reserved null section, so the search starts at 1.
    for (uint64_t index = 1; index < sectionCount; ++index) {
        Elf64_Shdr section = readSectionHeader(file, header, index);
        if (section.sh_name >= names.size()) {
            throw ElfError(path + ": damaged ELF file: a section name lies outside the name table");
        }
        const char* sectionName = names.data() + section.sh_name;
        size_t room = names.size() - section.sh_name;
        // A name with no NUL before the table's end is skipped rather than read past the buffer;
        // comparing the std::string with the char pointer stops at that NUL.
        if (strnlen(sectionName, room) == room || name != sectionName) continue;

        if (section.sh_type == SHT_NOBITS) throw ElfError(path + ": the section " + name + " holds no bytes");
        // The section is returned whole, including any trailing NUL or padding.
        std::string bytes(section.sh_size, '\0');
        file.read(section.sh_offset, bytes.data(), bytes.size(), ("section " + name).c_str());
        return bytes;
    }
    throw ElfError(path + ": the file has no " + name + " section");
}

}  // namespace vxhost
