#pragma once

#include <string>
#include <vector>

#include "support/wavwriter.h"
#include "velvox/iaudiodecoder.h"
#include "velvox/idatasource.h"

namespace velvox_test {

// Holds the one reference that a creating call handed over, and drops it at
// the end of the scope.
template <class T>
class Held {
public:
    explicit Held(T* object = nullptr) : object(object) {}
    ~Held() {
        if (object != nullptr) object->drop();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* get() const { return object; }
    T* operator->() const { return object; }

private:
    T* object;
};

// A memory source holding a copy of the bytes, and a file source.
velvox::IDataSource* newMemorySource(const Bytes& bytes);
velvox::IDataSource* newFileSource(const std::string& path);

// An Ogg Vorbis decoder over a memory copy of the stream, both held.
struct OpenOgg {
    explicit OpenOgg(const Bytes& stream);
    Held<velvox::IDataSource> source;
    Held<velvox::IAudioDecoder> decoder;
};

// One channel of interleaved 16-bit little-endian PCM, as doubles in [-1, 1].
std::vector<double> channelOf(const Bytes& pcm, unsigned int channels, unsigned int channel);

// Reads until the decoder reports the end (0) or an error, in requests of the
// given size. Errors are counted, and reading goes on after one, up to a
// bound, the way the sound source retries.
struct DecodeResult {
    Bytes pcm;
    int errors = 0;
    int calls = 0;
};
DecodeResult decodeAll(velvox::IAudioDecoder* decoder, int requestSize = 4096);

// A directory of its own for the files of one test, removed with everything
// in it when the test ends.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return directory; }
    // Writes bytes to a file in the directory and returns its path.
    std::string file(const std::string& name, const Bytes& bytes) const;

private:
    std::string directory;
};

}  // namespace velvox_test
