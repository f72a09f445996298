// Records from a capture device through the Velvox engine and writes a WAV file.
//
//   capture_to_wav SECONDS OUTPUT.wav [DEVICE-NUMBER]
//
// Lists the capture devices, opens the chosen one (the default device when no
// number is given) at 22050 Hz, 16-bit mono, records for the given time while
// the engine's capture update thread gathers the samples, and writes them out.
#include <velvox/velvox.h>

#include "wavfile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

void drainInto(velvox::IAudioCapture* capture, std::vector<unsigned char>& recording) {
    unsigned char chunk[16384];
    while (unsigned int got = capture->getCapturedAudio(chunk, sizeof(chunk))) {
        recording.insert(recording.end(), chunk, chunk + got);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SECONDS OUTPUT.wav [DEVICE-NUMBER]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    if (!(seconds > 0.0)) {
        std::fprintf(stderr, "SECONDS must be a positive number, not \"%s\"\n", argv[1]);
        return 2;
    }
    const char* outputPath = argv[2];

    velvox::IAudioCapture* capture = velvox::createAudioCapture(false);
    if (capture == nullptr) {
        std::fprintf(stderr, "could not create the capture engine\n");
        return 1;
    }
    const unsigned int deviceCount = capture->getAvailableDeviceCount();
    std::printf("Capture devices (%u):\n", deviceCount);
    for (unsigned int i = 0; i < deviceCount; ++i) {
        const char* name = capture->getAvailableDeviceName(i);
        const bool isDefault = std::string(name) == capture->getDefaultDeviceName();
        std::printf("  %u: %s%s\n", i + 1, name, isDefault ? "  (default)" : "");
    }
    std::fflush(stdout);
    const char* deviceName = nullptr;
    if (argc > 3) {
        const long number = std::atol(argv[3]);
        if (number < 1 || static_cast<unsigned long>(number) > deviceCount) {
            std::fprintf(stderr, "DEVICE-NUMBER must be between 1 and %u\n", deviceCount);
            velvox::destroyAudioCapture(capture);
            return 2;
        }
        deviceName = capture->getAvailableDeviceName(static_cast<unsigned int>(number - 1));
    }

    const unsigned int rate = 22050;
    if (!capture->initialize(deviceName, rate, velvox::Mono16, 8192) || !capture->beginCapture()) {
        std::fprintf(stderr, "could not open the capture device%s%s\n", deviceName ? " " : "",
                     deviceName ? deviceName : "");
        velvox::destroyAudioCapture(capture);
        return 1;
    }
    std::printf("Recording %.1f s from \"%s\" at %u Hz, 16-bit mono\n", seconds, capture->getDeviceName(), rate);

    // Devices can take a moment to deliver their first samples, so recording
    // runs until the requested length has arrived (or far too long has passed).
    const size_t bytesPerSecond = rate * 2;
    const size_t wantedBytes = static_cast<size_t>(seconds * bytesPerSecond);
    const double giveUpAfter = seconds + 10.0;
    std::vector<unsigned char> recording;
    const auto start = std::chrono::steady_clock::now();
    while (recording.size() < wantedBytes) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > giveUpAfter) {
            std::fprintf(stderr, "\nthe device delivered too little audio; keeping what arrived\n");
            break;
        }
        drainInto(capture, recording);
        const double recorded = static_cast<double>(std::min(recording.size(), wantedBytes)) / bytesPerSecond;
        std::printf("\r  recorded %5.1f / %.1f s", recorded, seconds);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    capture->stopCapture();
    drainInto(capture, recording);
    if (recording.size() > wantedBytes) recording.resize(wantedBytes);
    std::printf("\r  recorded %5.1f / %.1f s\n", static_cast<double>(recording.size()) / bytesPerSecond, seconds);
    velvox::destroyAudioCapture(capture);

    if (!example::writeWav(outputPath, recording, rate, 1, 16)) {
        std::fprintf(stderr, "could not write %s\n", outputPath);
        return 1;
    }
    std::printf("Wrote %s (%.2f s of audio)\n", outputPath, recording.size() / 2.0 / rate);
    return 0;
}
