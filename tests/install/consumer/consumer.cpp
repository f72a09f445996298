// A program of a library user's, built against an installed Velvox: it
// includes the public header, links the library, and makes and plays a
// sound through the engine on whatever output OpenAL Soft is given.
#include <velvox/velvox.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

int main() {
    velvox::IAudioManager* manager = velvox::createAudioManager(true);
    if (manager == nullptr) {
        std::fprintf(stderr, "no manager\n");
        return 1;
    }
    int status = 0;
    for (const char* extension : {"wav", "ogg", "flac", "mp3", "opus"}) {
        if (!manager->isAudioDecoderRegistered(extension)) {
            std::fprintf(stderr, "no decoder for %s\n", extension);
            status = 1;
        }
    }
    std::vector<short> tone(22050 / 5);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<short>(8000 * std::sin(i * 0.1));
    velvox::IAudioSource* sound = manager->createFromRaw("tone", reinterpret_cast<const char*>(tone.data()),
                                                         tone.size() * sizeof(short), 22050, velvox::Mono16);
    if (sound == nullptr) {
        std::fprintf(stderr, "no sound (no output device?)\n");
        status = 1;
    } else {
        sound->play(false);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!sound->isStopped() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!sound->isStopped()) {
            std::fprintf(stderr, "the sound did not play to its end\n");
            status = 1;
        }
        std::printf("played %.2f s\n", sound->getTotalTime());
    }
    velvox::destroyAudioManager(manager);
    return status;
}
