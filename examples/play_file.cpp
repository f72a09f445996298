// Plays a sound file through the Velvox engine until it ends by itself.
//
//   play_file [--loop] [--wav OUTPUT.wav | --null] FILE
//
// FILE is a WAV (.wav), Ogg Vorbis (.ogg), raw 22050 Hz 16-bit mono PCM
// (.raw) file, or one libsndfile reads (.flac, .opus, .mp3, .aiff, .au,
// .caf, .w64). The manager's update thread streams the sound; this program
// only shows the progress: the time of the sample being heard now. --loop
// plays it over and over until Ctrl+C; a file that carries a loop section
// (Ogg Vorbis LOOPSTART/LOOPLENGTH/LOOPEND comments, a WAV "smpl" chunk)
// plays its intro once and then repeats the section.
// --wav writes the mix to a WAV file instead of the sound card (OpenAL Soft's
// wave writer); --null mixes in real time and discards the result (OpenAL
// Soft's null output). When the default device cannot be opened, the program
// starts itself again with --null, so it also runs without a sound card.
#include <velvox/velvox.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t interrupted = 0;
void onInterrupt(int) { interrupted = 1; }

// OpenAL Soft reads its configuration once, before the first OpenAL call; the
// program (never the library) points it at a file that selects the output.
bool useOpenALConfig(const std::string& text) {
    char path[] = "/tmp/play_file-alsoft-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) return false;
    close(descriptor);
    std::ofstream(path) << text;
    return setenv("ALSOFT_CONF", path, 1) == 0;
}

const char* formatName(velvox::AudioFormat format) {
    static const char* const names[] = {"8-bit mono", "8-bit stereo", "16-bit mono", "16-bit stereo"};
    return format >= velvox::Mono8 && format <= velvox::Stereo16 ? names[format] : "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    bool loop = false;
    bool nullOutput = false;
    const char* wavOutput = nullptr;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--loop") == 0) {
            loop = true;
        } else if (std::strcmp(argv[i], "--null") == 0) {
            nullOutput = true;
        } else if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wavOutput = argv[++i];
        } else if (argv[i][0] != '-' && file == nullptr) {
            file = argv[i];
        } else {
            file = nullptr;
            break;
        }
    }
    if (file == nullptr) {
        std::fprintf(stderr, "usage: %s [--loop] [--wav OUTPUT.wav | --null] FILE(.wav|.ogg|.raw|.flac|.opus|.mp3|...)\n", argv[0]);
        return 2;
    }
    const std::string config = wavOutput != nullptr ? std::string("[general]\ndrivers = wave\n[wave]\nfile = ") + wavOutput + "\n"
                               : nullOutput         ? "[general]\ndrivers = null\n"
                                                    : "";
    if (!config.empty() && !useOpenALConfig(config)) {
        std::fprintf(stderr, "could not write the OpenAL configuration\n");
        return 1;
    }

    velvox::IAudioManager* manager = velvox::createAudioManager(true);
    if (manager == nullptr) {
        std::fprintf(stderr, "out of memory\n");
        return 1;
    }
    if (manager->getMaxSources() == 0) {
        velvox::destroyAudioManager(manager);
        if (config.empty()) {
            // OpenAL reads its configuration only once: start again on the null output.
            std::fprintf(stderr, "no output device could be opened; playing on the null output (silent)\n");
            std::vector<char*> arguments(argv, argv + argc);
            arguments.insert(arguments.begin() + 1, const_cast<char*>("--null"));
            arguments.push_back(nullptr);
            execv("/proc/self/exe", arguments.data());
        }
        std::fprintf(stderr, "could not open the output device\n");
        return 1;
    }
    velvox::IAudioSource* sound = manager->create("sound", file, true);
    if (sound == nullptr) {
        std::fprintf(stderr, "could not load \"%s\" (missing, unreadable, or not a .wav, .ogg or .raw file)\n", file);
        velvox::destroyAudioManager(manager);
        return 1;
    }
    std::printf("Playing %s: %s, %d Hz, %.2f s%s\n", file, formatName(sound->getFormat()), sound->getFrequency(),
                sound->getTotalTime(), loop ? ", looping (Ctrl+C stops)" : "");
    float loopStart = 0.0f, loopEnd = 0.0f;
    if (sound->getFileLoopPoints(loopStart, loopEnd)) {
        std::printf("The file's loop section: %.3f to %.3f s%s\n", loopStart, loopEnd,
                    loop ? "" : " (plays straight through without --loop)");
    }
    std::signal(SIGINT, onInterrupt);
    sound->setLooping(loop);
    sound->play(false);

    // The update thread streams and notices the end; here we only watch.
    while (!interrupted && !sound->isStopped()) {
        // The playback time, not the decoder's, which runs ahead by what is
        // queued (about a second).
        std::printf("\r  %6.2f / %.2f s", sound->getPlaybackTime(), sound->getTotalTime());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::printf("\r  %6.2f / %.2f s\n%s\n", interrupted ? sound->getPlaybackTime() : sound->getTotalTime(),
                sound->getTotalTime(), interrupted ? "Interrupted" : "Done");
    velvox::destroyAudioManager(manager);  // releases the sound; closes the WAV file
    if (wavOutput != nullptr) std::printf("Wrote the mix to %s\n", wavOutput);
    return 0;
}
