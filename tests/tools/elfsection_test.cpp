/*
 * Tests readElfSection against the library at FAKE_LIBRARY_PATH and against damaged copies written
 * to scratch files. The good cases read the command table section and check its header line, one
 * known row and its NUL terminator. The bad cases cut the file short or change one field of its
 * ELF header, and each expects an ElfError whose message contains a given fragment.
 */
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "elfsection.h"

namespace vxhost {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch file holding given bytes, removed afterwards.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& bytes) {
        // mkstemp fills in the X's. Failures here are only reported through EXPECT, so the test
        // goes on and the later read fails with its own error.
        char pattern[] = "/tmp/vxhost-elf-test-XXXXXX";
        int fd = mkstemp(pattern);
        EXPECT_GE(fd, 0);
        path_ = pattern;
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    // The destructor unlinks the file whether the read returned or threw.
    ~ScratchFile() { unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Only ElfError is caught; any other exception escapes to gtest, which fails the test.
void expectRefused(const std::string& bytes, const char* message) {
    ScratchFile file(bytes);
    try {
        readElfSection(file.path(), ".velvox_commands");
        ADD_FAILURE() << "read a section from a damaged file";
    } catch (const ElfError& error) {
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
}

TEST(ElfSection, ReadsTheCommandTableOfALibrary) {
    const std::string section = readElfSection(FAKE_LIBRARY_PATH, ".velvox_commands");
    // 17 is the length of "VELVOXCMD 1 2057\n".
    EXPECT_EQ(section.compare(0, 17, "VELVOXCMD 1 2057\n"), 0);
    EXPECT_NE(section.find("10 FK RESET%0%fkReset\n"), std::string::npos);
    EXPECT_NE(section.find('\0'), std::string::npos);
}

TEST(ElfSection, ReportsAMissingSection) {
    try {
        readElfSection(FAKE_LIBRARY_PATH, ".no_such_section");
        ADD_FAILURE();
    } catch (const ElfError& error) {
        EXPECT_NE(std::string(error.what()).find("has no .no_such_section section"), std::string::npos);
    }
}

TEST(ElfSection, RefusesFilesThatAreNotReadable64BitElf) {
    EXPECT_THROW(readElfSection("/nonexistent/library.so", ".velvox_commands"), ElfError);

    const std::string library = readAll(FAKE_LIBRARY_PATH);
    // The file must be larger than an ELF header for the copy below to read only real bytes.
    ASSERT_GT(library.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, library.data(), sizeof header);

    expectRefused("", "not an ELF file");
    // This text is longer than the 64-byte header, so it is refused by its content, not by its
    // length.
    expectRefused("just some text that is long enough to fill an ELF header of sixty-four bytes", "not an ELF file");

    std::string other = library;
    // Each copy differs from the library in one identification byte only, so each refusal comes
    // from that byte alone.
    other[EI_CLASS] = ELFCLASS32;
    expectRefused(other, "not a 64-bit little-endian ELF file");
    other = library;
    other[EI_DATA] = ELFDATA2MSB;
    expectRefused(other, "not a 64-bit little-endian ELF file");

    // Cut off inside the section header table, and inside the sections.
    expectRefused(library.substr(0, header.e_shoff + sizeof(Elf64_Shdr) / 2), "lies outside the file");
    // Only the ELF header and 16 more bytes remain.
    expectRefused(library.substr(0, sizeof header + 16), "lies outside the file");

    // Header fields pointing past the end of the file.
    auto patched = [&](auto change) {
        Elf64_Ehdr copy = header;
        change(copy);
        std::string bytes = library;
        std::memcpy(bytes.data(), &copy, sizeof copy);
        return bytes;
    };
    expectRefused(patched([](Elf64_Ehdr& h) { h.e_shoff = 0; }), "has no section headers");
    expectRefused(patched([&](Elf64_Ehdr& h) { h.e_shoff = library.size() + 4096; }), "lies outside the file");
    // 40 differs from sizeof(Elf64_Shdr), which is 64.
    expectRefused(patched([](Elf64_Ehdr& h) { h.e_shentsize = 40; }), "unexpected section header size");
    expectRefused(patched([](Elf64_Ehdr& h) { h.e_shstrndx = SHN_UNDEF; }), "no section name table");
    // e_shnum is one past the last valid section index.
    expectRefused(patched([](Elf64_Ehdr& h) { h.e_shstrndx = h.e_shnum; }), "no section name table");
}

}  // namespace
}  // namespace vxhost
