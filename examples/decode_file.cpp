// Decodes a sound file through the Velvox engine's data sources and decoders
// and prints its format, rate and length, with a progress line while it
// decodes.
//
//   decode_file FILE [OUTPUT.pcm]
//
// The decoder is chosen by the file's extension, as the engine's manager
// chooses it: "wav" (RIFF/WAVE PCM), "ogg" (Ogg Vorbis) or "raw" (headerless
// PCM, taken as 22050 Hz 16-bit mono). With OUTPUT.pcm the decoded samples
// are written there, headerless.
//
// The decoder and data-source factories are internal to the engine:
// libvelvox.so exports only the manager and capture entry points. So this
// example links the engine's object library and includes its internal
// headers; a program that plays sounds through a manager needs neither.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "decoders/cfilesourcefactory.h"
#include "decoders/coggaudiodecoderfactory.h"
#include "decoders/crawaudiodecoderfactory.h"
#include "decoders/cwavaudiodecoderfactory.h"

namespace {

// The engine fills its sound buffers 64 KiB at a time.
constexpr int kRequest = 64 * 1024;

velvox::IAudioDecoderFactory* factoryFor(const std::string& filename) {
    const size_t dot = filename.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : filename.substr(dot + 1);
    if (extension == "wav") return velvox::getWavDecoderFactory();
    if (extension == "ogg") return velvox::getOggDecoderFactory();
    if (extension == "raw") return velvox::getRawDecoderFactory();
    return nullptr;
}

const char* formatName(velvox::AudioFormat format) {
    switch (format) {
        case velvox::Mono8:
            return "8-bit mono";
        case velvox::Stereo8:
            return "8-bit stereo";
        case velvox::Mono16:
            return "16-bit mono";
        case velvox::Stereo16:
            return "16-bit stereo";
    }
    return "unknown";
}

void printProgress(velvox::IAudioDecoder* decoder, long long bytes) {
    const float total = decoder->getTotalTime();
    const float now = decoder->getCurrentTime();
    const int percent = total > 0.0f ? static_cast<int>(100.0f * now / total) : 0;
    std::fprintf(stderr, "\rdecoding: %7.2f of %.2f s (%3d%%), %lld bytes", now, total, percent, bytes);
}

// Reads the decoder to its end; returns the PCM byte count, or -1 when the
// output could not be written. Decoding errors (damaged Ogg pages) are
// counted and skipped, as the engine does.
long long decodeAll(velvox::IAudioDecoder* decoder, std::FILE* output, int& errors) {
    std::vector<char> buffer(kRequest);
    long long bytes = 0;
    int reads = 0;
    int got;
    while ((got = decoder->readAudioData(buffer.data(), kRequest)) != 0) {
        if (got < 0) {
            ++errors;
            continue;
        }
        const size_t count = static_cast<size_t>(got);
        if (output != nullptr && std::fwrite(buffer.data(), 1, count, output) != count) return -1;
        bytes += got;
        if (++reads % 64 == 0) printProgress(decoder, bytes);
    }
    printProgress(decoder, bytes);
    std::fprintf(stderr, "\n");
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE.{wav,ogg,raw} [OUTPUT.pcm]\n", argv[0]);
        return 2;
    }
    velvox::IAudioDecoderFactory* factory = factoryFor(argv[1]);
    if (factory == nullptr) {
        std::fprintf(stderr, "%s: the extension must be wav, ogg or raw\n", argv[1]);
        return 1;
    }
    // Streaming, as a sound made from a file plays: the file is read as it
    // decodes instead of being loaded whole first.
    velvox::IDataSource* source = velvox::getFileSourceFactory()->CreateDataSource(argv[1], true);
    if (source == nullptr || !source->isValid()) {
        std::fprintf(stderr, "%s: cannot open the file\n", argv[1]);
        if (source != nullptr) source->drop();
        return 1;
    }
    velvox::IAudioDecoder* decoder = factory->CreateAudioDecoder(source);
    source->drop();  // the decoder holds its own reference
    if (decoder == nullptr || !decoder->isValid()) {
        std::fprintf(stderr, "%s: not a stream this decoder understands\n", argv[1]);
        if (decoder != nullptr) decoder->drop();
        return 1;
    }

    std::printf("file:      %s\n", argv[1]);
    std::printf("format:    %s\n", formatName(decoder->getFormat()));
    std::printf("rate:      %d Hz\n", decoder->getFrequency());
    std::printf("length:    %.3f s (%d bytes stored)\n", decoder->getTotalTime(), decoder->getCompressedSize());
    std::fflush(stdout);

    std::FILE* output = argc == 3 ? std::fopen(argv[2], "wb") : nullptr;
    if (argc == 3 && output == nullptr) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        decoder->drop();
        return 1;
    }
    int errors = 0;
    const long long bytes = decodeAll(decoder, output, errors);
    const bool written = output == nullptr || (std::fclose(output) == 0 && bytes >= 0);
    decoder->drop();
    if (!written) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    std::printf("decoded:   %lld bytes of PCM%s\n", bytes, errors > 0 ? " (damaged parts skipped)" : "");
    return 0;
}
