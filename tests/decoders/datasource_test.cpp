/*
 * Checks the memory and file data sources and the factory that chooses between them. Tables of
 * Steps are played against both sources over the same ten bytes: each step reads or seeks, and
 * playSteps compares the result, any bytes read and the resulting position. Common cases run on
 * both kinds; memory cases require seeks to clamp into [0, size] and report failure, while file
 * cases accept seeks past the end. Further tests cover invalid construction, copied versus
 * borrowed blocks, size measured at open, and which source the factory hands out with and without
 * streaming.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "decoderfixtures.h"
#include "decoders/cfilesourcefactory.h"
#include "decoders/filesource.h"
#include "decoders/memorysource.h"

namespace velvox_test {
namespace {

using velvox::cFileSource;
using velvox::cMemorySource;
using velvox::IDataSource;

// Each byte equals its index, so a byte read at position p must be p.
const Bytes kTenBytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// ---------------------------------------------------------------------------
// Reading and seeking, the same steps played on a memory source and a file
// source over the same ten bytes.

struct Step {
    enum Kind { Read, Seek, SeekRelative } kind;
    int amount;
    int expectedResult;                 // bytes read, or 1/0 for a seek's true/false
    std::optional<int> expectedPosition;  // unset where the standard library decides
};

struct SourceCase {
    const char* name;
    std::vector<Step> steps;
};

// The position is taken before each step so that the bytes read can be checked against kTenBytes
// from that offset.
void playSteps(IDataSource* source, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        const int before = source->getCurrentPos();
        if (step.kind == Step::Read) {
            // 64 bytes hold any read here, because neither source is larger than ten bytes, even
            // for the INT_MAX read.
            unsigned char output[64] = {};
            const int got = source->read(output, step.amount);
            ASSERT_EQ(got, step.expectedResult);
            for (int b = 0; b < got; ++b) EXPECT_EQ(output[b], kTenBytes[before + b]) << "byte " << b;
        } else {
            // Seeks encode the expected true or false as 1 or 0 in expectedResult.
            EXPECT_EQ(source->seek(step.amount, step.kind == Step::SeekRelative), step.expectedResult == 1);
        }
        if (step.expectedPosition) {
            EXPECT_EQ(source->getCurrentPos(), *step.expectedPosition);
        }
    }
}

// Behaviour both kinds share.
const SourceCase kCommonCases[] = {
    {"reads in order, short at the end, then 0 without moving",
     {{Step::Read, 4, 4, 4}, {Step::Read, 4, 4, 8}, {Step::Read, 4, 2, 10}, {Step::Read, 4, 0, 10}}},
    {"absolute seek then read", {{Step::Seek, 3, 1, 3}, {Step::Read, 2, 2, 5}}},
    {"relative seeks back and by zero",
     {{Step::Seek, 6, 1, 6}, {Step::SeekRelative, -2, 1, 4}, {Step::SeekRelative, 0, 1, 4}, {Step::Read, 1, 1, 5}}},
    {"seek to the exact end, then reads give 0", {{Step::Seek, 10, 1, 10}, {Step::Read, 5, 0, 10}}},
    {"zero and negative read sizes copy nothing",
     {{Step::Seek, 2, 1, 2}, {Step::Read, 0, 0, 2}, {Step::Read, -5, 0, 2}, {Step::Read, INT_MIN, 0, 2}}},
    {"a read larger than the source", {{Step::Read, INT_MAX, 10, 10}}},
};

// A memory source never leaves [0, size].
const SourceCase kMemoryCases[] = {
    {"seek beyond the end stops at the end and fails", {{Step::Seek, 11, 0, 10}, {Step::Read, 4, 0, 10}}},
    {"relative seek beyond the end", {{Step::Seek, 5, 1, 5}, {Step::SeekRelative, 100, 0, 10}}},
    {"seek below 0 stops at 0 and fails", {{Step::Seek, 5, 1, 5}, {Step::Seek, -1, 0, 0}, {Step::Read, 2, 2, 2}}},
    {"relative seek below 0", {{Step::Seek, 1, 1, 1}, {Step::SeekRelative, -3, 0, 0}, {Step::Read, 1, 1, 1}}},
    {"relative seeks by the int limits do not wrap",
     {{Step::Seek, 5, 1, 5}, {Step::SeekRelative, INT_MAX, 0, 10}, {Step::SeekRelative, INT_MIN, 0, 0}}},
};

// The standard library lets a file be seeked beyond its end.
const SourceCase kFileCases[] = {
    {"seek beyond the end succeeds, reads give 0", {{Step::Seek, 15, 1, 15}, {Step::Read, 4, 0, 15}}},
    {"relative seek beyond the end", {{Step::Seek, 5, 1, 5}, {Step::SeekRelative, 20, 1, 25}}},
    {"seek below 0 fails", {{Step::Seek, 5, 1, 5}, {Step::Seek, -1, 0, std::nullopt}}},
};

TEST(MemorySource, ReadsAndSeeks) {
    auto run = [](const SourceCase& c) {
        SCOPED_TRACE(c.name);
        Held<IDataSource> source(newMemorySource(kTenBytes));
        ASSERT_TRUE(source->isValid());
        EXPECT_EQ(source->getSize(), 10);
        playSteps(source.get(), c.steps);
    };
    // For example, four-byte reads from 0 return 4, 4, 2 and then 0, leaving the position at 10.
    for (const SourceCase& c : kCommonCases) run(c);
    // From 5, a relative seek by INT_MAX must clamp at 10 and then INT_MIN at 0, with no int
    // overflow wrapping the position.
    for (const SourceCase& c : kMemoryCases) run(c);
}

TEST(FileSource, ReadsAndSeeks) {
    ScratchDir scratch;
    const std::string path = scratch.file("ten.bin", kTenBytes);
    auto run = [&](const SourceCase& c) {
        SCOPED_TRACE(c.name);
        Held<IDataSource> source(newFileSource(path));
        ASSERT_TRUE(source->isValid());
        EXPECT_EQ(source->getSize(), 10);
        // A file source starts at position 0 before any step.
        EXPECT_EQ(source->getCurrentPos(), 0);
        playSteps(source.get(), c.steps);
    };
    for (const SourceCase& c : kCommonCases) run(c);
    for (const SourceCase& c : kFileCases) run(c);
}

// ---------------------------------------------------------------------------
// Construction.

TEST(MemorySource, InvalidWithoutData) {
    const unsigned char byte = 7;
    struct Case {
        const char* name;
        const void* data;
        int size;
    } const cases[] = {
        {"null data", nullptr, 10},
        {"size 0", &byte, 0},
        {"negative size", &byte, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the copying and the borrowing constructor must reject each case.
        for (bool copy : {true, false}) {
            cMemorySource source(c.data, c.size, copy);
            EXPECT_FALSE(source.isValid());
            EXPECT_EQ(source.getSize(), 0);
            unsigned char output[4];
            EXPECT_EQ(source.read(output, 4), 0);
        }
    }
}

// With copy set, the source keeps its own bytes, so overwriting the caller's block with 0xEE
// changes nothing read.
TEST(MemorySource, CopyIsIndependentOfTheCallersBlock) {
    Bytes block = kTenBytes;
    cMemorySource source(block.data(), static_cast<int>(block.size()), true);
    block.assign(block.size(), 0xEE);
    unsigned char output[10];
    ASSERT_EQ(source.read(output, 10), 10);
    EXPECT_EQ(Bytes(output, output + 10), kTenBytes);
}

TEST(MemorySource, BorrowedBlockIsReadInPlaceAndLeftToTheCaller) {
    // A block the provider never handed out: freeing it would be caught by
    // the address sanitizer.
    unsigned char block[4] = {9, 8, 7, 6};
    {
        // With copy unset, the source reads the caller's block in place, so the change to block[1]
        // shows up in the read.
        cMemorySource source(block, 4, false);
        ASSERT_TRUE(source.isValid());
        block[1] = 42;
        unsigned char output[4];
        ASSERT_EQ(source.read(output, 4), 4);
        EXPECT_EQ(output[1], 42);
    }
    // The block is intact after the source is destroyed.
    EXPECT_EQ(block[0], 9);
}

TEST(FileSource, InvalidWhenNothingCanBeRead) {
    ScratchDir scratch;
    const std::string missing = scratch.path() + "/missing.wav";
    struct Case {
        const char* name;
        const char* filename;
    } const cases[] = {
        {"null name", nullptr},
        {"empty name", ""},
        {"missing file", missing.c_str()},
        {"directory", scratch.path().c_str()},
    };
    // For each name, reads give 0 and even seeking to 0 fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cFileSource source(c.filename);
        EXPECT_FALSE(source.isValid());
        EXPECT_EQ(source.getSize(), 0);
        unsigned char output[4];
        EXPECT_EQ(source.read(output, 4), 0);
        EXPECT_FALSE(source.seek(0, false));
    }
}

// Unlike a memory source of size 0, an empty file counts as valid.
TEST(FileSource, EmptyFileIsValidWithSizeZero) {
    ScratchDir scratch;
    cFileSource source(scratch.file("empty.bin", {}).c_str());
    EXPECT_TRUE(source.isValid());
    EXPECT_EQ(source.getSize(), 0);
    unsigned char output[4];
    EXPECT_EQ(source.read(output, 4), 0);
}

TEST(FileSource, SizeIsMeasuredOnceAtOpen) {
    ScratchDir scratch;
    const std::string path = scratch.file("growing.bin", kTenBytes);
    cFileSource source(path.c_str());
    // The temporary stream appends ten bytes and closes at the end of the statement, yet the size
    // read at open stays 10.
    std::ofstream(path, std::ios::binary | std::ios::app) << "more bytes";
    EXPECT_EQ(source.getSize(), 10);
}

// ---------------------------------------------------------------------------
// The factory.

TEST(FileSourceFactory, StreamingHandsOutTheFileSource) {
    ScratchDir scratch;
    const std::string path = scratch.file("ten.bin", kTenBytes);
    // With streaming, the factory hands out a file source that holds a single reference.
    Held<IDataSource> source(velvox::getFileSourceFactory()->CreateDataSource(path.c_str(), true));
    ASSERT_NE(dynamic_cast<cFileSource*>(source.get()), nullptr);
    EXPECT_TRUE(source->isValid());
    EXPECT_EQ(source->getReferenceCount(), 1);
}

TEST(FileSourceFactory, WithoutStreamingLoadsTheWholeFile) {
    ScratchDir scratch;
    const std::string path = scratch.file("ten.bin", kTenBytes);
    // Without streaming, the bytes are loaded into a memory source, so removing the file does not
    // affect later reads.
    Held<IDataSource> source(velvox::getFileSourceFactory()->CreateDataSource(path.c_str(), false));
    ASSERT_NE(dynamic_cast<cMemorySource*>(source.get()), nullptr);
    EXPECT_EQ(source->getReferenceCount(), 1);
    // The file is no longer needed.
    std::filesystem::remove(path);
    unsigned char output[16];
    ASSERT_EQ(source->read(output, 16), 10);
    EXPECT_EQ(Bytes(output, output + 10), kTenBytes);
}

TEST(FileSourceFactory, EmptyFileFallsBackToStreaming) {
    ScratchDir scratch;
    const std::string path = scratch.file("empty.bin", {});
    // An empty file cannot make a valid memory source, so even without streaming a valid file
    // source of size 0 comes back.
    Held<IDataSource> source(velvox::getFileSourceFactory()->CreateDataSource(path.c_str(), false));
    ASSERT_NE(dynamic_cast<cFileSource*>(source.get()), nullptr);
    EXPECT_TRUE(source->isValid());
    EXPECT_EQ(source->getSize(), 0);
    EXPECT_EQ(source->getCurrentPos(), 0);
}

TEST(FileSourceFactory, UnopenableNamesGiveAnInvalidSource) {
    ScratchDir scratch;
    const std::string missing = scratch.path() + "/missing.ogg";
    for (bool streaming : {true, false}) {
        // Null, empty, missing and directory names in both modes still give a non-null source, one
        // that reports itself invalid.
        for (const char* name : {static_cast<const char*>(nullptr), "", missing.c_str(), scratch.path().c_str()}) {
            SCOPED_TRACE(std::string(name != nullptr ? name : "(null)") + (streaming ? " streaming" : ""));
            Held<IDataSource> source(velvox::getFileSourceFactory()->CreateDataSource(name, streaming));
            ASSERT_NE(source.get(), nullptr);
            EXPECT_FALSE(source->isValid());
        }
    }
}

}  // namespace
}  // namespace velvox_test
