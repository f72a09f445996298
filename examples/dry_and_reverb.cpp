// Plays a sound twice, first dry and then through a reverb, so that the two
// can be compared by ear.
//
//   dry_and_reverb [--wav OUTPUT.wav] [--decay SECONDS] FILE
//
// FILE is a WAV, Ogg Vorbis or raw (22050 Hz 16-bit mono) file. The reverb is
// OpenAL's "concert hall" EAX reverb preset; --decay sets its decay time
// (default: the preset's 3.9 s). --wav writes the mix to a WAV file with
// OpenAL Soft's wave writer instead of playing it on the sound card: the dry
// sound comes first, then the reverberant one with its tail.
#include <AL/efx-presets.h>
#include <velvox/velvox.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

// OpenAL Soft reads its configuration once, before the first OpenAL call; the
// program (never the library) points it at a file that selects the output.
bool useOpenALConfig(const std::string& text) {
    char path[] = "/tmp/dry_and_reverb-alsoft-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) return false;
    close(descriptor);
    std::ofstream(path) << text;
    return setenv("ALSOFT_CONF", path, 1) == 0;
}

// Plays the sound from its start and waits until it has ended, then lets
// `tail` more seconds pass (for the reverb to die away).
void playThrough(velvox::IAudioSource* sound, double tail) {
    sound->play(false);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(sound->getTotalTime() + 5.0);
    while (!sound->isStopped() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(tail));
}

}  // namespace

int main(int argc, char** argv) {
    const char* wavOutput = nullptr;
    const char* file = nullptr;
    float decay = 0.0f;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wavOutput = argv[++i];
        } else if (std::strcmp(argv[i], "--decay") == 0 && i + 1 < argc) {
            decay = std::strtof(argv[++i], nullptr);
        } else if (argv[i][0] != '-' && file == nullptr) {
            file = argv[i];
        } else {
            file = nullptr;
            break;
        }
    }
    if (file == nullptr) {
        std::fprintf(stderr, "usage: %s [--wav OUTPUT.wav] [--decay SECONDS] FILE(.wav|.ogg|.raw)\n", argv[0]);
        return 2;
    }
    if (wavOutput != nullptr &&
        !useOpenALConfig(std::string("[general]\ndrivers = wave\n[wave]\nfile = ") + wavOutput + "\n")) {
        std::fprintf(stderr, "could not write the OpenAL configuration\n");
        return 1;
    }

    velvox::IAudioManager* manager = velvox::createAudioManager(true);
    if (manager == nullptr || manager->getMaxSources() == 0) {
        std::fprintf(stderr, "could not open the output device (try --wav OUTPUT.wav)\n");
        if (manager != nullptr) velvox::destroyAudioManager(manager);
        return 1;
    }
    velvox::IAudioSource* sound = manager->create("sound", file, true);
    if (sound == nullptr) {
        std::fprintf(stderr, "could not load \"%s\"\n", file);
        velvox::destroyAudioManager(manager);
        return 1;
    }
    velvox::IAudioEffects* effects = manager->getEffects();
    if (!manager->isEFXSupported() || !effects->isEffectSupported(velvox::EffectType::EAXReverb)) {
        std::fprintf(stderr, "the output device offers no EAX reverb\n");
        velvox::destroyAudioManager(manager);
        return 1;
    }

    std::printf("Dry ...\n");
    playThrough(sound, 0.5);

    velvox::IEffect* reverb = effects->createEffect();
    if (reverb == nullptr) {
        std::fprintf(stderr, "no effect slot is free\n");
        velvox::destroyAudioManager(manager);
        return 1;
    }
    velvox::EAXReverbPreset hall = EFX_REVERB_PRESET_CONCERTHALL;
    if (decay > 0.0f) hall.decayTime = decay;
    reverb->setEAXReverbPreset(hall);
    reverb->setType(velvox::EffectType::EAXReverb);
    sound->attachEffect(0, reverb);  // heard from the next play on
    std::printf("With reverb (decay %.1f s) ...\n", hall.decayTime);
    playThrough(sound, hall.decayTime);

    sound->removeEffect(0);
    reverb->drop();  // effects go before their manager
    velvox::destroyAudioManager(manager);  // closes the device, which completes the WAV file
    if (wavOutput != nullptr) std::printf("Wrote the mix to %s\n", wavOutput);
    return 0;
}
