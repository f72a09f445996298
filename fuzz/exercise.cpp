#include "fuzz/exercise.h"

#include <climits>
#include <cstring>
#include <vector>

#include "decoders/audiodecoderprobe.h"
#include "decoders/memorysource.h"

namespace velvox_fuzz {

namespace {

using velvox::IAudioDecoder;
using velvox::IDataSource;

// Large enough for the longest decoded stream of a small input, small enough
// that a decoder stuck at its end ends the run quickly.
constexpr int kReadLimit = 1 << 14;
constexpr int kLargestRequest = 65536;

// Reads the input's last bytes as the parameters of the run, so the fuzzer
// can steer them without touching the stream's own header.
struct Parameters {
    int requestSize = 4096;
    int position = 0;
    float seconds = 0.0f;
    bool relative = false;

    Parameters(const uint8_t* data, size_t size) {
        if (size < 12) return;
        const uint8_t* tail = data + size - 12;
        requestSize = 1 + static_cast<int>((tail[0] | (tail[1] << 8)) % kLargestRequest);
        std::memcpy(&position, tail + 2, sizeof(position));
        std::memcpy(&seconds, tail + 6, sizeof(seconds));
        relative = (tail[10] & 1) != 0;
    }
};

void require(bool promise) {
    if (!promise) __builtin_trap();
}

// Reads until the end or an error streak; returns the bytes delivered.
long long readToEnd(IAudioDecoder* decoder, std::vector<unsigned char>& buffer, int requestSize) {
    long long total = 0;
    int errors = 0;
    for (int call = 0; call < kReadLimit && errors < 3; ++call) {
        const int got = decoder->readAudioData(buffer.data(), requestSize);
        require(got <= requestSize);
        if (got == 0) break;
        if (got < 0) {
            ++errors;
            continue;
        }
        total += got;
    }
    return total;
}

void query(IAudioDecoder* decoder) {
    decoder->getFormat();
    decoder->getFrequency();
    decoder->isSeekingSupported();
    decoder->getTotalTime();
    decoder->getTotalSize();
    decoder->getCompressedSize();
    decoder->getCurrentTime();
    decoder->getCurrentPosition();
    decoder->getCurrentCompressedPosition();
}

// Drops the reference it holds when the run ends, on every path.
template <class T>
struct Held {
    T* object;
    ~Held() {
        if (object != nullptr) object->drop();
    }
};

// Kept out of line: when GCC sees the allocation and the final drop in one
// function it guesses at the deleting destructor and warns about a mismatch
// that cannot happen.
__attribute__((noinline)) IDataSource* newMemorySource(const uint8_t* data, size_t size) {
    return VX_NEW("velvox_fuzz::exerciseDecoder") velvox::cMemorySource(data, static_cast<int>(size), true);
}

}  // namespace

void exerciseDecoder(velvox::IAudioDecoderFactory* factory, const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT_MAX)) return;
    const Parameters parameters(data, size);
    Held<IDataSource> source{newMemorySource(data, size)};
    if (source.object == nullptr) return;
    // The content check reads the first bytes before a decoder is made.
    if (auto* probe = dynamic_cast<velvox::IAudioDecoderProbe*>(factory)) {
        probe->recognises(source.object);
        source.object->seek(0, false);
    }
    Held<IAudioDecoder> decoder{factory->CreateAudioDecoder(source.object)};
    if (decoder.object == nullptr) return;
    query(decoder.object);

    std::vector<unsigned char> buffer(static_cast<size_t>(parameters.requestSize));
    readToEnd(decoder.object, buffer, parameters.requestSize);
    query(decoder.object);

    decoder.object->setPosition(parameters.position, parameters.relative);
    query(decoder.object);
    readToEnd(decoder.object, buffer, parameters.requestSize);

    decoder.object->seek(parameters.seconds, parameters.relative);
    query(decoder.object);
    readToEnd(decoder.object, buffer, parameters.requestSize);

    // The sound source rewinds this way on stop and when looping.
    decoder.object->setPosition(0, false);
    readToEnd(decoder.object, buffer, parameters.requestSize);
}

}  // namespace velvox_fuzz
