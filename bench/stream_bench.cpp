// What streaming costs through Velvox, against the plainest streamer that does
// the same work, measured side by side in one run on OpenAL Soft's null driver
// (a real mixer running in real time, output discarded):
//
//   stream_bench [--seconds S] [--rounds R] [--streams 0,1,8,32,128,512]
//                [--paths idle,floor,velvox,ended]
//
// S: seconds measured per measurement (default 10), after 2 s of warm-up.
// R: rounds of the whole sequence (default 1); each row shows the round with
// the median cores, and the most underruns any round saw.
//
// Paths:
//   idle    an OpenAL device and context with nothing playing and no Velvox:
//           the reference for N = 0;
//   floor   N looping streams with plain vorbisfile into plain OpenAL, three
//           64 KiB buffers per source, one thread polling every millisecond;
//   velvox  N looping streams through the engine API, set up as the command
//           layer sets it up (a manager, and a capture object that does not
//           capture): createAudioManager, createAudioCapture, create,
//           setLooping, play;
//   ended   256 sounds played to their end and still loaded: the manager's
//           update-thread cost, and resident memory per loaded sound.
//
// Every measurement runs in a fresh process (this program started again with
// --child), since OpenAL Soft reads its configuration once per process and
// "cores" is the process's CPU time over the wall time of the window. The
// floor and Velvox take turns for each N. The sound is a 30-second 44.1 kHz
// stereo Ogg Vorbis file made with libvorbisenc and kept in a folder under the
// system's temporary directory for later runs.
//
// Each row: cores used, the CPU of the update thread(s) and of OpenAL's own
// threads, sources that ran dry, audio decoded per wall second (seconds of
// audio; it equals N when every stream keeps up), resident memory, and
// Velvox's cores over the floor's. Velvox's decoded audio is counted through
// the engine API: the sounds are loaded through a decoder factory registered
// for a private extension, which wraps the Ogg factory's decoders and counts
// the bytes they deliver.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <AL/al.h>
#include <AL/alc.h>
#include <dirent.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <velvox/velvox.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/oggfixture.h"

extern char** environ;

namespace {

constexpr double kSoundSeconds = 30.0;
constexpr unsigned int kRate = 44100;
constexpr unsigned int kChannels = 2;
constexpr double kBytesPerAudioSecond = kRate * kChannels * 2.0;
constexpr int kBufferCount = 3;
constexpr int kFillBytes = 64 * 1024;
constexpr double kWarmUpSeconds = 2.0;
constexpr int kEndedSounds = 256;
// How far before its end an ended-sound run starts each sound.
constexpr float kEndedTailSeconds = 0.25f;
// Velvox's sounds are loaded under this extension, so the manager hands them
// to the counting factory below.
constexpr const char* kCountedExtension = "vxcount";
// Thread names: the floor's poller, the engine's update threads (as the engine
// names them), and the main thread (OpenAL's threads carry the program's name).
constexpr const char* kFloorThreadName = "floor-poll";
constexpr const char* kManagerThreadName = "vx-manager";
constexpr const char* kCaptureThreadName = "vx-capture";
constexpr const char* kMainThreadName = "main";

// Bytes of PCM decoded, by whichever path runs in this process.
std::atomic<long long> decodedBytes{0};

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void sleepOneMillisecond() {
    timespec period{0, 1000000};
    nanosleep(&period, nullptr);
}

// ---------------------------------------------------------------------------
// Measuring inside a child process.

long long residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<long long>(resident) * sysconf(_SC_PAGESIZE);
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

struct ThreadCpu {
    std::string name;
    double seconds = 0;
};

// CPU time of every thread of this process, by thread id, from the
// scheduler's nanosecond counters.
std::map<int, ThreadCpu> threadCpuSeconds() {
    std::map<int, ThreadCpu> threads;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return threads;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        const std::string folder = std::string("/proc/self/task/") + entry->d_name;
        ThreadCpu thread;
        long long nanoseconds = 0;
        std::ifstream(folder + "/comm") >> thread.name;
        if (!(std::ifstream(folder + "/schedstat") >> nanoseconds)) continue;
        thread.seconds = nanoseconds / 1e9;
        threads[std::atoi(entry->d_name)] = thread;
    }
    closedir(tasks);
    return threads;
}

struct Snapshot {
    std::chrono::steady_clock::time_point wall;
    double processCpu = 0;
    std::map<int, ThreadCpu> threads;
    long long decoded = 0;
};

Snapshot takeSnapshot() {
    Snapshot snapshot;
    snapshot.wall = std::chrono::steady_clock::now();
    snapshot.processCpu = processCpuSeconds();
    snapshot.threads = threadCpuSeconds();
    snapshot.decoded = decodedBytes.load();
    return snapshot;
}

// Prints what the process used between two snapshots, as "key value" lines
// for the parent: cores of the process and of each thread name (threads of
// one name summed), and seconds of audio decoded per wall second.
void reportWindow(const Snapshot& first, const Snapshot& last) {
    const double wall = std::chrono::duration<double>(last.wall - first.wall).count();
    std::printf("wall %.6f\n", wall);
    std::printf("cores %.6f\n", (last.processCpu - first.processCpu) / wall);
    std::map<std::string, double> byName;
    for (const auto& [id, thread] : last.threads) {
        const auto before = first.threads.find(id);
        const double start = before != first.threads.end() ? before->second.seconds : 0.0;
        // OpenAL's threads carry the program's name, as the main thread does.
        byName[id == getpid() ? kMainThreadName : thread.name] += thread.seconds - start;
    }
    for (const auto& [name, seconds] : byName) std::printf("thread:%s %.6f\n", name.c_str(), seconds / wall);
    std::printf("audio %.6f\n", (last.decoded - first.decoded) / kBytesPerAudioSecond / wall);
    std::printf("rss %lld\n", residentBytes());
}

// Lets the streams settle after their first fills, then measures a window.
void measureWindow(double seconds) {
    sleepSeconds(kWarmUpSeconds);
    const Snapshot first = takeSnapshot();
    sleepSeconds(seconds);
    reportWindow(first, takeSnapshot());
}

// An OpenAL device and context made current, closed again at scope exit.
class OpenALOutput {
public:
    OpenALOutput() {
        device = alcOpenDevice(nullptr);
        if (device != nullptr) context = alcCreateContext(device, nullptr);
        if (context != nullptr) alcMakeContextCurrent(context);
    }
    ~OpenALOutput() {
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
    }
    OpenALOutput(const OpenALOutput&) = delete;
    OpenALOutput& operator=(const OpenALOutput&) = delete;
    bool isOpen() const { return context != nullptr; }

private:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// ---------------------------------------------------------------------------
// The floor: the least a streamer over vorbisfile and OpenAL has to do.

class FloorStreams {
public:
    ~FloorStreams() {
        stopPolling();
        for (int i = 0; i < opened; ++i) {
            Stream& stream = streams[static_cast<size_t>(i)];
            alSourceStop(stream.source);
            alSourcei(stream.source, AL_BUFFER, 0);
            alDeleteSources(1, &stream.source);
            alDeleteBuffers(kBufferCount, stream.buffers);
            ov_clear(&stream.file);
        }
    }

    // Opens count looping streams over the file and starts them one after
    // another, each filled, queued and played while the poller already serves
    // those before it, as a program starting its sounds one by one does (and
    // as Velvox's sounds start). Started together, every stream would want
    // its refill at the same moment.
    bool start(const std::string& path, int count) {
        streams.resize(static_cast<size_t>(count));  // never resized while the poller runs
        poller = std::thread([this] { poll(); });
        pthread_setname_np(poller.native_handle(), kFloorThreadName);
        std::vector<char> block(kFillBytes);
        for (int i = 0; i < count; ++i) {
            Stream& stream = streams[static_cast<size_t>(i)];
            if (ov_fopen(path.c_str(), &stream.file) != 0) return false;
            ++opened;
            alGenSources(1, &stream.source);
            alGenBuffers(kBufferCount, stream.buffers);
            if (alGetError() != AL_NO_ERROR) return false;
            ALsizei filled = 0;
            while (filled < kBufferCount && fill(stream, stream.buffers[filled], block.data())) ++filled;
            alSourceQueueBuffers(stream.source, filled, stream.buffers);
            alSourcePlay(stream.source);
            started.store(i + 1, std::memory_order_release);
        }
        return alGetError() == AL_NO_ERROR;
    }

    int sourcesNotPlaying() {
        int count = 0;
        for (int i = 0; i < started.load(); ++i) {
            Stream& stream = streams[static_cast<size_t>(i)];
            ALint state = 0;
            alGetSourcei(stream.source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) ++count;
        }
        return count;
    }

    void stopPolling() {
        stopping = true;
        if (poller.joinable()) poller.join();
    }

private:
    struct Stream {
        OggVorbis_File file{};
        ALuint source = 0;
        ALuint buffers[kBufferCount] = {};
        // Set by the poller when the source stopped for want of data; such a
        // stream is left alone (and counted by sourcesNotPlaying).
        bool ranDry = false;
    };

    // Decodes up to 64 KiB, wrapping to the start at the end of the file as a
    // looping sound does, and hands it to the buffer.
    bool fill(Stream& stream, ALuint buffer, char* block) {
        int total = 0;
        int failures = 0;
        bool rewound = false;
        while (total < kFillBytes) {
            int section = 0;
            const long got = ov_read(&stream.file, block + total, kFillBytes - total, 0, 2, 1, &section);
            if (got > 0) {
                total += static_cast<int>(got);
                rewound = false;
            } else if (got == 0 && !rewound) {
                ov_raw_seek(&stream.file, 0);
                rewound = true;
            } else if (got == 0 || ++failures >= 3) {
                break;
            }
        }
        if (total == 0) return false;
        decodedBytes += total;
        alBufferData(buffer, AL_FORMAT_STEREO16, block, total, kRate);
        return alGetError() == AL_NO_ERROR;
    }

    void poll() {
        std::vector<char> block(kFillBytes);
        while (!stopping) {
            const int count = started.load(std::memory_order_acquire);
            for (int i = 0; i < count; ++i) {
                Stream& stream = streams[static_cast<size_t>(i)];
                if (stream.ranDry) continue;
                ALint processed = 0;
                alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
                if (processed == 0) continue;
                // A stopped source counts every queued buffer as processed:
                // refilling it would decode three buffers per pass for nothing.
                ALint state = 0;
                alGetSourcei(stream.source, AL_SOURCE_STATE, &state);
                if (state != AL_PLAYING) {
                    stream.ranDry = true;
                    continue;
                }
                for (ALint i = 0; i < processed; ++i) {
                    ALuint buffer = 0;
                    alSourceUnqueueBuffers(stream.source, 1, &buffer);
                    if (fill(stream, buffer, block.data())) alSourceQueueBuffers(stream.source, 1, &buffer);
                }
            }
            sleepOneMillisecond();
        }
    }

    std::vector<Stream> streams;
    int opened = 0;               // streams whose file is open, to be cleared
    std::atomic<int> started{0};  // streams playing, served by the poller
    std::thread poller;
    std::atomic<bool> stopping{false};
};

int runFloor(const std::string& path, int streams, double seconds) {
    OpenALOutput output;
    if (!output.isOpen()) return 1;
    FloorStreams floor;
    if (!floor.start(path, streams)) return 1;
    measureWindow(seconds);
    std::printf("underruns %d\n", floor.sourcesNotPlaying());
    return 0;
}

int runIdle(double seconds) {
    OpenALOutput output;
    if (!output.isOpen()) return 1;
    measureWindow(seconds);
    std::printf("underruns 0\n");
    return 0;
}

// ---------------------------------------------------------------------------
// Velvox through its engine API.

// Forwards to a decoder of the Ogg factory and counts the PCM bytes it
// delivers.
class CountingDecoder : public velvox::IAudioDecoder {
public:
    explicit CountingDecoder(velvox::IAudioDecoder* decoder) : IAudioDecoder(nullptr), inner(decoder) {}
    ~CountingDecoder() override { inner->drop(); }

    velvox::AudioFormat getFormat() override { return inner->getFormat(); }
    int getFrequency() override { return inner->getFrequency(); }
    bool isSeekingSupported() override { return inner->isSeekingSupported(); }
    bool isValid() override { return inner->isValid(); }
    int readAudioData(void* output, int amount) override {
        const int got = inner->readAudioData(output, amount);
        if (got > 0) decodedBytes.fetch_add(got, std::memory_order_relaxed);
        return got;
    }
    bool setPosition(int position, bool relative) override { return inner->setPosition(position, relative); }
    bool seek(float seconds, bool relative) override { return inner->seek(seconds, relative); }
    float getTotalTime() override { return inner->getTotalTime(); }
    int getTotalSize() override { return inner->getTotalSize(); }
    int getCompressedSize() override { return inner->getCompressedSize(); }
    float getCurrentTime() override { return inner->getCurrentTime(); }
    int getCurrentPosition() override { return inner->getCurrentPosition(); }
    int getCurrentCompressedPosition() override { return inner->getCurrentCompressedPosition(); }

private:
    velvox::IAudioDecoder* inner;
};

class CountingFactory : public velvox::IAudioDecoderFactory {
public:
    explicit CountingFactory(velvox::IAudioDecoderFactory* oggFactory) : ogg(oggFactory) {}
    velvox::IAudioDecoder* CreateAudioDecoder(velvox::IDataSource* stream) override {
        velvox::IAudioDecoder* decoder = ogg->CreateAudioDecoder(stream);
        return decoder != nullptr ? new CountingDecoder(decoder) : nullptr;
    }

private:
    velvox::IAudioDecoderFactory* ogg;
};

// A manager and a capture object that does not capture, as the command
// layer's start command makes them; destroyed at scope exit.
class VelvoxEngine {
public:
    VelvoxEngine()
        : manager(velvox::createAudioManager(true)),
          capture(velvox::createAudioCapture(false)),
          counting(manager != nullptr ? manager->getAudioDecoderFactory("ogg") : nullptr) {
        if (manager != nullptr) manager->registerAudioDecoder(&counting, kCountedExtension);
    }
    ~VelvoxEngine() {
        velvox::destroyAudioManager(manager);
        velvox::destroyAudioCapture(capture);
    }
    VelvoxEngine(const VelvoxEngine&) = delete;
    VelvoxEngine& operator=(const VelvoxEngine&) = delete;

    // Whether the device opened and offers at least the given sources.
    bool offers(int sources) const {
        return manager != nullptr && capture != nullptr && manager->getMaxSources() >= static_cast<unsigned>(sources);
    }

    // Loads count sounds of the file (under the counting extension when
    // counted); returns them, or an empty list when one failed.
    std::vector<velvox::IAudioSource*> load(const std::string& path, int count) {
        std::vector<velvox::IAudioSource*> sounds;
        for (int i = 0; i < count; ++i) {
            velvox::IAudioSource* sound = manager->create(("sound" + std::to_string(i)).c_str(), path.c_str(), true);
            if (sound == nullptr) return {};
            sounds.push_back(sound);
        }
        return sounds;
    }

    velvox::IAudioManager* const manager;
    velvox::IAudioCapture* const capture;

private:
    CountingFactory counting;
};

int runVelvox(const std::string& countedPath, int streams, double seconds) {
    VelvoxEngine engine;
    if (!engine.offers(streams)) return 1;
    const std::vector<velvox::IAudioSource*> sounds = engine.load(countedPath, streams);
    if (sounds.size() != static_cast<size_t>(streams)) return 1;
    for (velvox::IAudioSource* sound : sounds) {
        sound->setLooping(true);
        sound->play();
    }
    measureWindow(seconds);
    const int dry = static_cast<int>(
        std::count_if(sounds.begin(), sounds.end(), [](velvox::IAudioSource* sound) { return !sound->isPlaying(); }));
    std::printf("underruns %d\n", dry);
    return 0;
}

// Loads kEndedSounds sounds of the Ogg file (memory per loaded sound), plays
// each from just before its end, waits until all have ended, and measures the
// window with them still loaded.
int runEnded(const std::string& oggPath, double seconds) {
    VelvoxEngine engine;
    if (!engine.offers(kEndedSounds)) return 1;
    sleepSeconds(0.5);  // let OpenAL's and the engine's threads reach their steady state
    const long long before = residentBytes();
    const std::vector<velvox::IAudioSource*> sounds = engine.load(oggPath, kEndedSounds);
    if (sounds.size() != static_cast<size_t>(kEndedSounds)) return 1;
    std::printf("loaded_bytes_per_sound %.1f\n", static_cast<double>(residentBytes() - before) / kEndedSounds);
    for (velvox::IAudioSource* sound : sounds) {
        sound->seek(sound->getTotalTime() - kEndedTailSeconds, false);
        sound->play();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto ended = [&] {
        return std::all_of(sounds.begin(), sounds.end(),
                           [](velvox::IAudioSource* sound) { return sound->isStopped(); });
    };
    while (!ended() && std::chrono::steady_clock::now() < deadline) sleepSeconds(0.05);
    if (!ended()) return 1;
    measureWindow(seconds);
    std::printf("underruns 0\n");
    return 0;
}

int runChild(int argc, char** argv) {
    if (argc != 6) return 2;
    const std::string kind = argv[2];
    const int streams = std::atoi(argv[3]);
    const double seconds = std::atof(argv[4]);
    const std::string oggPath = argv[5];
    const std::string countedPath = oggPath.substr(0, oggPath.rfind('.') + 1) + kCountedExtension;
    if (kind == "idle") return runIdle(seconds);
    if (kind == "floor") return runFloor(oggPath, streams, seconds);
    if (kind == "velvox") return runVelvox(countedPath, streams, seconds);
    if (kind == "ended") return runEnded(oggPath, seconds);
    return 2;
}

// ---------------------------------------------------------------------------
// The parent: the sound file, the OpenAL configuration, the runs and the table.

using Figures = std::map<std::string, double>;

// The 30-second sound, made once and kept: the Ogg file and a copy under the
// counting extension (the manager picks a decoder by the file's extension).
bool prepareSound(const std::filesystem::path& folder, std::string& oggPath) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path ogg = folder / "loop-30s-44100-stereo.ogg";
    const std::filesystem::path counted = folder / (std::string("loop-30s-44100-stereo.") + kCountedExtension);
    oggPath = ogg.string();
    auto hasBytes = [](const std::filesystem::path& file) {
        std::error_code missing;
        const auto size = std::filesystem::file_size(file, missing);
        return !missing && size > 0;
    };
    if (hasBytes(ogg) && hasBytes(counted)) return true;
    std::printf("making %.0f s of %u Hz stereo Ogg Vorbis in %s ...\n", kSoundSeconds, kRate, folder.c_str());
    velvox_test::OggLink link;
    link.channels = kChannels;
    link.sampleRate = kRate;
    link.seconds = kSoundSeconds;
    link.frequencies = {440.0, 659.3};
    link.pageFill = 4096;
    const velvox_test::Bytes encoded = velvox_test::encodeOgg(link);
    if (encoded.empty()) return false;
    // Written under a temporary name and renamed, so a run that is cut short
    // never leaves half a file for the next one to trust.
    for (const std::filesystem::path& target : {ogg, counted}) {
        const std::filesystem::path partial = target.string() + ".partial";
        if (!velvox_test::writeFile(partial.string(), encoded)) return false;
        std::filesystem::rename(partial, target, error);
        if (error) return false;
    }
    return true;
}

// OpenAL Soft reads its configuration from the file ALSOFT_CONF names, once
// per process; every child inherits the variable.
bool useNullDriver(const std::filesystem::path& folder) {
    const std::filesystem::path config = folder / ("alsoft-" + std::to_string(getpid()) + ".conf");
    std::ofstream(config) << "[general]\ndrivers = null\nfrequency = 44100\nsources = 1024\n";
    if (!std::filesystem::exists(config)) return false;
    return setenv("ALSOFT_CONF", config.c_str(), 1) == 0;
}

std::string selfPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    return path;
}

// Runs one measurement in a fresh process and reads its "key value" lines.
// An empty result means the child failed.
Figures runMeasurement(const std::string& kind, int streams, double seconds, const std::string& oggPath) {
    const std::string self = selfPath();
    const std::string streamText = std::to_string(streams);
    const std::string secondsText = std::to_string(seconds);
    const char* arguments[] = {self.c_str(),        "--child",       kind.c_str(), streamText.c_str(),
                               secondsText.c_str(), oggPath.c_str(), nullptr};
    int channel[2];
    if (pipe(channel) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, self.c_str(), &actions, nullptr, const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    std::string output;
    char chunk[4096];
    ssize_t got;
    while ((got = read(channel[0], chunk, sizeof(chunk))) > 0) output.append(chunk, static_cast<size_t>(got));
    close(channel[0]);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    Figures figures;
    std::istringstream lines(output);
    std::string key;
    double value;
    while (lines >> key >> value) figures[key] = value;
    return figures;
}

struct Options {
    double seconds = 10.0;
    int rounds = 1;
    std::vector<int> streams = {0, 1, 8, 32, 128, 512};
    std::vector<std::string> paths = {"idle", "floor", "velvox", "ended"};

    bool wants(const std::string& path) const { return std::find(paths.begin(), paths.end(), path) != paths.end(); }
};

template <typename T>
bool parseList(const char* text, std::vector<T>& into, T (*convert)(const std::string&)) {
    into.clear();
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) into.push_back(convert(item));
    return !into.empty();
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (option == "--seconds") {
            options.seconds = std::atof(value);
            if (options.seconds <= 0) return false;
        } else if (option == "--rounds") {
            options.rounds = std::atoi(value);
            if (options.rounds < 1) return false;
        } else if (option == "--streams") {
            if (!parseList<int>(value, options.streams, [](const std::string& item) { return std::stoi(item); }))
                return false;
            if (std::any_of(options.streams.begin(), options.streams.end(), [](int n) { return n < 0 || n > 1000; }))
                return false;
        } else if (option == "--paths") {
            if (!parseList<std::string>(value, options.paths, [](const std::string& item) { return item; }))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// One row of the table: one measurement, or the summary of several rounds of
// it (failed: how many of them failed; figures empty when all did).
struct Row {
    int streams;
    std::string path;
    Figures figures;
    int failed = 0;
};

// The round with the median cores stands for the rest; its underruns are
// replaced by the most any round saw.
Row summarise(const std::vector<Row>& rounds) {
    Row summary{rounds.front().streams, rounds.front().path, {}, 0};
    std::vector<const Figures*> ran;
    double underruns = 0;
    for (const Row& round : rounds) {
        if (round.figures.empty()) {
            ++summary.failed;
            continue;
        }
        ran.push_back(&round.figures);
        underruns = std::max(underruns, round.figures.at("underruns"));
    }
    if (ran.empty()) return summary;
    std::sort(ran.begin(), ran.end(),
              [](const Figures* a, const Figures* b) { return a->at("cores") < b->at("cores"); });
    summary.figures = *ran[ran.size() / 2];
    summary.figures["underruns"] = underruns;
    return summary;
}

double figure(const Figures& figures, const std::string& key) {
    const auto found = figures.find(key);
    return found != figures.end() ? found->second : 0.0;
}

// The cores of OpenAL's own threads: every thread but the main one and the
// update threads.
double openALThreadCores(const Figures& figures) {
    double cores = 0;
    for (const auto& [key, value] : figures) {
        if (key.rfind("thread:", 0) != 0) continue;
        const std::string name = key.substr(7);
        if (name == kMainThreadName || name == kFloorThreadName || name == kManagerThreadName ||
            name == kCaptureThreadName)
            continue;
        cores += value;
    }
    return cores;
}

const Row* findRow(const std::vector<Row>& rows, int streams, const std::string& path) {
    for (const Row& row : rows) {
        if (row.streams == streams && row.path == path && !row.figures.empty()) return &row;
    }
    return nullptr;
}

double threadCores(const Figures& figures, const char* threadName) {
    return figure(figures, std::string("thread:") + threadName);
}

const char* displayName(const std::string& path) {
    return path == "idle" ? "idle OpenAL device" : path == "floor" ? "floor" : "Velvox";
}

// A cell with one figure, or empty when the figure does not apply.
std::string cell(bool applies, const char* format, double value) {
    if (!applies) return "";
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

void printStreamRow(const Row& row, const Row* idle, const Row* floor) {
    const char* name = displayName(row.path);
    if (row.figures.empty()) {
        std::printf("| %d | %s | failed | | | | | | | | |\n", row.streams, name);
        return;
    }
    const Figures& f = row.figures;
    const double cores = figure(f, "cores");
    const bool isFloor = row.path == "floor";
    const bool isVelvox = row.path == "velvox";
    const double floorCores = floor != nullptr ? figure(floor->figures, "cores") : 0.0;
    std::printf(
        "| %d | %s | %.4f | %s | %s | %s | %.4f | %.0f | %.2f | %.1f | %s |\n", row.streams, name, cores,
        cell(idle != nullptr && row.path != "idle", "%+.4f",
             cores - (idle != nullptr ? figure(idle->figures, "cores") : 0.0))
            .c_str(),
        cell(isFloor || isVelvox, "%.4f", threadCores(f, isFloor ? kFloorThreadName : kManagerThreadName)).c_str(),
        cell(isVelvox, "%.4f", threadCores(f, kCaptureThreadName)).c_str(), openALThreadCores(f),
        figure(f, "underruns"), figure(f, "audio"), figure(f, "rss") / 1048576.0,
        cell(isVelvox && floorCores > 0, "%.2f", cores / floorCores).c_str());
}

void printEndedSounds(const Row& ended, const Row* velvoxWithoutSound) {
    const double manager = threadCores(ended.figures, kManagerThreadName);
    std::printf(
        "\n%d ended sounds, still loaded: manager update thread %.4f cores (%.2f %% of one core); process %.4f cores",
        kEndedSounds, manager, manager * 100.0, figure(ended.figures, "cores"));
    if (velvoxWithoutSound != nullptr) {
        std::printf(" (with no sound: manager update thread %.4f cores, process %.4f cores)",
                    threadCores(velvoxWithoutSound->figures, kManagerThreadName),
                    figure(velvoxWithoutSound->figures, "cores"));
    }
    std::printf("\nresident memory per loaded sound (created, not played): %.1f KiB\n",
                figure(ended.figures, "loaded_bytes_per_sound") / 1024.0);
}

void printTable(const Options& options, const std::vector<Row>& rows) {
    const Row* idle = findRow(rows, 0, "idle");
    std::printf(
        "\n| N | path | cores | above idle device | update thread | capture thread | OpenAL threads | "
        "underruns | audio s/s | RSS MiB | Velvox / floor |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        if (row.path != "ended") printStreamRow(row, idle, findRow(rows, row.streams, "floor"));
    }

    if (const Row* ended = findRow(rows, kEndedSounds, "ended")) {
        printEndedSounds(*ended, findRow(rows, 0, "velvox"));
    } else if (options.wants("ended")) {
        std::printf("\nended sounds: failed\n");
    }
    // Memory per playing stream, from the largest N against N = 0.
    const int largest = *std::max_element(options.streams.begin(), options.streams.end());
    for (const char* path : {"floor", "velvox"}) {
        const Row* none = findRow(rows, 0, path);
        const Row* most = findRow(rows, largest, path);
        if (none == nullptr || most == nullptr || largest == 0) continue;
        std::printf("resident memory per playing stream, %s: %.1f KiB (N = %d against N = 0)\n", displayName(path),
                    (figure(most->figures, "rss") - figure(none->figures, "rss")) / largest / 1024.0, largest);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: %s [--seconds S] [--rounds R] [--streams 0,1,8,32,128,512] [--paths idle,floor,velvox,ended]\n",
            argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velvox-stream-bench";
    std::string oggPath;
    if (!prepareSound(folder, oggPath) || !useNullDriver(folder)) {
        std::fprintf(stderr, "cannot prepare %s\n", folder.c_str());
        return 1;
    }
    std::printf(
        "%.0f s per measurement after %.0f s of warm-up, %d round(s) (median shown); %.0f s %u Hz stereo "
        "Ogg, looping; OpenAL Soft null driver; one process per measurement\n",
        options.seconds, kWarmUpSeconds, options.rounds, kSoundSeconds, kRate);

    // Every measurement of every round, keyed by N and path (idle, floor,
    // Velvox, ended sort in that order within one N).
    auto rank = [](const std::string& path) {
        return path == "idle" ? 0 : path == "floor" ? 1 : path == "velvox" ? 2 : 3;
    };
    std::map<std::pair<int, int>, std::vector<Row>> measured;
    auto measure = [&](int round, int streams, const std::string& path) {
        std::printf("  round %d: %s, N = %d ...\n", round + 1, path.c_str(), streams);
        std::fflush(stdout);
        measured[{streams, rank(path)}].push_back(
            {streams, path, runMeasurement(path, streams, options.seconds, oggPath)});
    };
    for (int round = 0; round < options.rounds; ++round) {
        if (options.wants("idle")) measure(round, 0, "idle");
        // The floor and Velvox take turns, each going first for every other N
        // and every other round.
        for (size_t i = 0; i < options.streams.size(); ++i) {
            std::vector<std::string> order = {"floor", "velvox"};
            if ((i + static_cast<size_t>(round)) % 2 == 1) std::swap(order[0], order[1]);
            for (const std::string& path : order) {
                if (options.wants(path)) measure(round, options.streams[i], path);
            }
        }
        if (options.wants("ended")) measure(round, kEndedSounds, "ended");
    }
    std::filesystem::remove(getenv("ALSOFT_CONF"));

    std::vector<Row> rows;
    for (const auto& [key, rounds] : measured) rows.push_back(summarise(rounds));
    printTable(options, rows);
    int failures = 0;
    for (const Row& row : rows) failures += row.failed;
    if (failures > 0) std::printf("%d measurement(s) failed (a child exited with an error)\n", failures);
    return failures == 0 ? 0 : 1;
}
