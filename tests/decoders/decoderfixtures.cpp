/*
 * Wraps bytes or a path in a data source, opens an Ogg decoder over memory, drains a decoder into
 * PCM, splits interleaved 16-bit PCM into one channel, and keeps a temporary directory for test
 * files. decodeAll is the read loop the tests share. It calls readAudioData until a 0 comes back
 * and counts negative returns as errors, then carries on. Both the call count and the error count
 * are capped, so a broken decoder still ends the loop. ScratchDir makes its directory when it is
 * built and removes it with its contents when destroyed, so paths from file() are valid only while
 * it lives.
 */
#include "decoderfixtures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "decoders/coggaudiodecoderfactory.h"
#include "decoders/filesource.h"
#include "decoders/memorysource.h"

namespace velvox_test {

namespace {
// Far more calls than any fixture needs: a decoder that never reaches its end
// stops the loop here instead of hanging the test.
constexpr int kCallLimit = 1 << 20;
// After this many negative reads decodeAll gives up, so a decoder that fails on every call still
// returns.
constexpr int kErrorLimit = 64;
}  // namespace

velvox::IDataSource* newMemorySource(const Bytes& bytes) {
    return VX_NEW("velvox_test::newMemorySource")
        velvox::cMemorySource(bytes.data(), static_cast<int>(bytes.size()), true);
}

velvox::IDataSource* newFileSource(const std::string& path) {
    return VX_NEW("velvox_test::newFileSource") velvox::cFileSource(path.c_str());
}

// One chunk of requestSize bytes is reused for every call, and only the first got bytes of it are
// appended. Example: a 10000-byte output read in requests of 4096 gives 4096, 4096, 1808 and then
// 0, so calls is 4 and pcm holds 10000 bytes.
DecodeResult decodeAll(velvox::IAudioDecoder* decoder, int requestSize) {
    DecodeResult result;
    std::vector<unsigned char> chunk(static_cast<size_t>(requestSize));
    while (result.calls < kCallLimit && result.errors < kErrorLimit) {
        ++result.calls;
        const int got = decoder->readAudioData(chunk.data(), requestSize);
        // A 0 is the end: it is counted as a call but adds nothing.
        if (got == 0) break;
        // A negative return is counted and the loop asks again instead of stopping.
        if (got < 0) {
            ++result.errors;
            continue;
        }
        EXPECT_LE(got, requestSize) << "a read wrote past the request";
        // The min keeps the copy inside the chunk even when the check above has failed.
        result.pcm.insert(result.pcm.end(), chunk.begin(), chunk.begin() + std::min(got, requestSize));
    }
    // Only a loop that ran out of calls trips this; stopping on kErrorLimit does not.
    EXPECT_LT(result.calls, kCallLimit) << "the decoder never reported its end";
    return result;
}

ScratchDir::ScratchDir() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why it gets the string's writable
    // data().
    std::string pattern = (std::filesystem::temp_directory_path() / "velvox-decoders-XXXXXX").string();
    // On failure directory stays empty, and both the check below and the destructor rely on that.
    if (mkdtemp(pattern.data()) != nullptr) directory = pattern;
    EXPECT_FALSE(directory.empty()) << "cannot make a scratch directory";
}

ScratchDir::~ScratchDir() {
    // The error_code overload of remove_all reports failure there instead of throwing, so the
    // destructor cannot throw.
    std::error_code ignored;
    if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
}

std::string ScratchDir::file(const std::string& name, const Bytes& bytes) const {
    const std::string path = directory + "/" + name;
    // The path is returned even when the write fails, after the failure has been recorded.
    EXPECT_TRUE(writeFile(path, bytes)) << "cannot write " << path;
    return path;
}

// source is declared before decoder, so it is built first and its pointer is ready for
// CreateAudioDecoder; members go in reverse, dropping the decoder before the source.
OpenOgg::OpenOgg(const Bytes& stream)
    : source(newMemorySource(stream)), decoder(velvox::getOggDecoderFactory()->CreateAudioDecoder(source.get())) {}

// Frame f of the wanted channel sits at byte 2*channels*f + 2*channel, low byte first. Example:
// stereo, channel 1 reads bytes 2-3, then 6-7. The offset + 1 test skips a trailing half sample.
std::vector<double> channelOf(const Bytes& pcm, unsigned int channels, unsigned int channel) {
    std::vector<double> samples;
    const size_t frameSize = 2 * channels;
    for (size_t offset = 2 * channel; offset + 1 < pcm.size(); offset += frameSize) {
        // The int16_t cast makes 0xFFFF read as -1; dividing by 32768 maps -32768 to -1.0 and
        // 32767 to just under 1.
        samples.push_back(static_cast<int16_t>(pcm[offset] | (pcm[offset + 1] << 8)) / 32768.0);
    }
    return samples;
}

}  // namespace velvox_test
