// The manager: device, context and probes, the factory registries, sound
// creation and release, against OpenAL Soft's null output.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "decoders/cfilesourcefactory.h"
#include "decoders/crawaudiodecoderfactory.h"
#include "decoders/csndfileaudiodecoderfactory.h"
#include "decoders/cwavaudiodecoderfactory.h"
#include "engine/audiomanager.h"
#include "engine/soundfixture.h"
#include "support/oggfixture.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

using velvox_test::Bytes;
using velvox_test::ManagerFixture;

// Makes a 440 Hz mono 16-bit tone at 22050 Hz lasting the given seconds, truncated to whole
// frames; 0.1 s gives 2205 frames, which is 4410 bytes at two bytes per frame.
Bytes tone(double seconds) { return velvox_test::tonePcm(440.0, 22050, 1, 16, static_cast<size_t>(seconds * 22050)); }

// Only points OpenAL at the null driver before each test; unlike ManagerFixture it makes no
// manager, so every test here creates and destroys its own.
class NullOutput : public ::testing::Test {
protected:
    void SetUp() override { velvox_test::useOpenALConfig(velvox_test::nullDriverConfig()); }
};

// A manager that was not initialized still enumerates devices and holds its decoder and data
// source registries, but it has no context, so sources read 0 and every sound creation fails until
// initialize succeeds.
TEST_F(NullOutput, AManagerMadeWithoutInitializingKnowsItsDevicesAndFactories) {
    IAudioManager* manager = createAudioManager(false);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getMaxSources(), 0u);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_GE(manager->getAvailableDeviceCount(), 1u);
    // Ogg, WAV and raw have their own built-in decoders.
    for (const char* extension : {"ogg", "wav", "raw"}) EXPECT_TRUE(manager->isAudioDecoderRegistered(extension));
    // The one shared libsndfile factory is registered under each of these extensions, so each
    // lookup must return that same pointer.
    for (const char* extension : {"flac", "opus", "mp3", "aif", "aiff", "aifc", "au", "caf", "w64"}) {
        EXPECT_EQ(manager->getAudioDecoderFactory(extension), getSndfileDecoderFactory()) << extension;
    }
    EXPECT_TRUE(manager->isDataSourceRegistered("FileSystem"));
    EXPECT_EQ(manager->create("", "/nonexistent.wav", true), nullptr) << "no sound before a device is open";
    const Bytes pcm = tone(0.1);
    EXPECT_EQ(manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16), nullptr);

    // Initialization is what makes a context current; from then on the manager refuses to
    // initialize again until it is shut down.
    EXPECT_TRUE(manager->initialize(nullptr, -1, 0));
    EXPECT_NE(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(manager->initialize(nullptr, -1, 4)) << "a second initialize must fail";
    // A fresh context starts at distance model 2, which the mapping test below ties to
    // AL_INVERSE_DISTANCE_CLAMPED.
    EXPECT_EQ(manager->getDistanceModel(), 2);
    destroyAudioManager(manager);
}

// The shared update thread outlives any one manager: destroying the second manager must not stop
// it, and destroying the last one must end it.
TEST_F(NullOutput, TheUpdateThreadRunsWhileManagersLive) {
    EXPECT_FALSE(isAudioManagerThreadRunning());
    IAudioManager* first = createAudioManager(true);
    EXPECT_TRUE(isAudioManagerThreadRunning());
    IAudioManager* second = createAudioManager(false);
    destroyAudioManager(second);
    EXPECT_TRUE(isAudioManagerThreadRunning());

    // The remaining manager is still updated: a sound plays to its end by itself.
    const Bytes pcm = tone(0.1);
    IAudioSource* sound = first->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
    ASSERT_NE(sound, nullptr);
    sound->play(false);
    bool ended = false;
    // Polls for up to about five seconds in 5 ms steps. The test never calls update itself, so
    // only the update thread can bring the 0.1 s sound to its stopped state.
    for (int waited = 0; waited < 5000 && !ended; waited += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ended = sound->isStopped();
    }
    EXPECT_TRUE(ended) << "nobody updated the sound";
    destroyAudioManager(first);
    EXPECT_FALSE(isAudioManagerThreadRunning());
    // A null manager is accepted and ignored.
    destroyAudioManager(nullptr);
}

class ManagerTest : public ManagerFixture {
protected:
    // Creates a named raw sound, 0.2 s long by default, in the fixture's manager as 22050 Hz
    // Mono16.
    IAudioSource* rawSound(const char* name, double seconds = 0.2) {
        const Bytes pcm = tone(seconds);
        return manager->createFromRaw(name, reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
    }
};

// The manager's model numbers 0 to 6 map one to one onto OpenAL's seven models, and each setting
// is checked both in the manager and in OpenAL's own state.
TEST_F(ManagerTest, DistanceModelNumbersMapToOpenAL) {
    const struct {
        int model;
        ALenum openAL;
    } cases[] = {{0, AL_NONE},
                 {1, AL_INVERSE_DISTANCE},
                 {2, AL_INVERSE_DISTANCE_CLAMPED},
                 {3, AL_LINEAR_DISTANCE},
                 {4, AL_LINEAR_DISTANCE_CLAMPED},
                 {5, AL_EXPONENT_DISTANCE},
                 {6, AL_EXPONENT_DISTANCE_CLAMPED}};
    for (const auto& c : cases) {
        manager->setDistanceModel(c.model);
        EXPECT_EQ(manager->getDistanceModel(), c.model);
        EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), c.openAL) << "model " << c.model;
    }
    // Numbers outside 0 to 6 leave both the manager and OpenAL at the last valid model, which the
    // loop above left at 6.
    for (int ignored : {7, -1, 100}) {
        manager->setDistanceModel(ignored);
        EXPECT_EQ(manager->getDistanceModel(), 6);
        EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_EXPONENT_DISTANCE_CLAMPED);
    }
    // Once shut down there is no context to write to, so a new model is neither sent nor
    // remembered.
    manager->shutdown();
    manager->setDistanceModel(1);
    EXPECT_EQ(manager->getDistanceModel(), 6) << "a model set without a device was stored";
}

TEST_F(ManagerTest, QueriesAndTheirStateAfterShutdown) {
    // The expected values describe OpenAL Soft's null device: 256 sources, EFX 1.0, its vendor
    // string, a 1.19 version and AL_EXT_OFFSET; EAX is not offered, so the EAX queries read false
    // and 0.
    EXPECT_EQ(manager->getMaxSources(), 256u) << "OpenAL Soft's default source limit";
    EXPECT_TRUE(manager->isEFXSupported());
    EXPECT_EQ(manager->getEFXMajorVersion(), 1);
    EXPECT_EQ(manager->getEFXMinorVersion(), 0);
    EXPECT_STREQ(manager->getVendorString(), "OpenAL Community");
    EXPECT_NE(std::string(manager->getVersionString()).find("1.19"), std::string::npos);
    EXPECT_NE(manager->getRendererString(), nullptr);
    EXPECT_NE(std::string(manager->getExtensionsString()).find("AL_EXT_OFFSET"), std::string::npos);
    EXPECT_TRUE(manager->isOffsetSupported());
    EXPECT_TRUE(manager->isLinearDistanceSupported());
    EXPECT_TRUE(manager->isExponentDistanceSupported());
    EXPECT_FALSE(manager->isEAXSupported());
    EXPECT_FALSE(manager->isEAX2Supported());
    EXPECT_FALSE(manager->isEAXRAMSupported());
    EXPECT_EQ(manager->getEAXRAMFreePercent(), 0.0f);

    const unsigned int count = manager->getAvailableDeviceCount();
    ASSERT_GE(count, 1u);
    // A device index past the end is clamped to the last device, so index 1000 names the same
    // device as count - 1.
    EXPECT_STREQ(manager->getAvailableDeviceName(1000), manager->getAvailableDeviceName(count - 1));
    EXPECT_STRNE(manager->getDefaultDeviceName(), "");

    IAudioSource* sound = rawSound("kept");
    ASSERT_NE(sound, nullptr);
    // Shutdown releases every sound, but the capability answers and the source count found at
    // initialization stay readable afterwards.
    manager->shutdown();
    EXPECT_EQ(manager->getSoundByName("kept"), nullptr) << "shutdown releases every sound";
    EXPECT_TRUE(manager->isEFXSupported());
    EXPECT_TRUE(manager->isOffsetSupported());
    EXPECT_EQ(manager->getMaxSources(), 256u);
    EXPECT_EQ(manager->getEAXRAMUsedPercent(), 0.0f);
    EXPECT_TRUE(manager->initialize(nullptr, 44100, 2)) << "a shut-down manager opens again";
}

// Only 0 to 3 name a format; any other value, negative or large, falls back to Mono8.
TEST_F(ManagerTest, ToAudioFormat) {
    const struct {
        int value;
        AudioFormat format;
    } cases[] = {{0, Mono8}, {1, Stereo8}, {2, Mono16}, {3, Stereo16}, {4, Mono8}, {-1, Mono8}, {1000, Mono8}};
    for (const auto& c : cases) EXPECT_EQ(manager->toAudioFormat(c.value), c.format) << c.value;
}

// The name index keeps one sound per name: the latest sound made under a name replaces the earlier
// entry, and an empty or null name is never found.
TEST_F(ManagerTest, SoundsByNameAndTheirRelease) {
    IAudioSource* first = rawSound("shot");
    IAudioSource* second = rawSound("shot");
    IAudioSource* unnamed = rawSound("");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(manager->getSoundByName("shot"), second);
    EXPECT_EQ(manager->getSoundByName(""), nullptr);
    EXPECT_EQ(manager->getSoundByName(nullptr), nullptr);

    // Releasing a sound that the index no longer points to must leave the newer entry for the same
    // name in place.
    manager->release(first);  // not indexed any more: the index keeps the second
    EXPECT_EQ(manager->getSoundByName("shot"), second);

    // The extra reference makes release drop only the manager's hold, so the object survives to be
    // checked and is freed by the final drop.
    second->grab();
    manager->release(second);
    EXPECT_EQ(manager->getSoundByName("shot"), nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1) << "the caller's own reference keeps it alive";
    second->drop();

    // After grab the count is 2; the first release drops it to 1, and the second finds nothing
    // held, so the count stays at 1.
    IAudioSource* foreign = rawSound("x");
    foreign->grab();
    manager->release(foreign);
    manager->release(foreign);  // no longer held: nothing happens
    EXPECT_EQ(foreign->getReferenceCount(), 1);
    foreign->drop();
    manager->release(nullptr);
}

// A data source factory that notes the order in which it is asked.
struct NotingDataSourceFactory : IDataSourceFactory {
    // Records its id on every call, then either hands the file to the built-in file source factory
    // or returns null, so a test can see both the order of the attempts and where the search
    // stops.
    NotingDataSourceFactory(std::vector<int>* log, int id, bool giveValid) : log(log), id(id), giveValid(giveValid) {}
    IDataSource* CreateDataSource(const char* filename, bool streaming) override {
        log->push_back(id);
        return giveValid ? getFileSourceFactory()->CreateDataSource(filename, streaming) : nullptr;
    }
    std::vector<int>* log;
    int id;
    bool giveValid;
};

// A decoder factory that notes the calls and makes nothing.
struct CountingDecoderFactory : IAudioDecoderFactory {
    // Always returns null, so creation fails once this factory has been asked, and the call count
    // is the only trace of which extension chose it.
    IAudioDecoder* CreateAudioDecoder(IDataSource*) override {
        ++calls;
        return nullptr;
    }
    int calls = 0;
};

// The three factories are registered in the order 0, 10, 5, so an order of 10 then 5 shows that
// priority, not registration order, decides which is tried first.
TEST_F(ManagerTest, DataSourcesAreTriedHighestPriorityFirstUntilOneIsValid) {
    std::vector<int> order;
    NotingDataSourceFactory low(&order, 0, false), high(&order, 10, false), middle(&order, 5, true);
    // Removes the built-in FileSystem source as well, so only the three noting factories can open
    // the file.
    manager->unregisterAllDataSources();
    manager->registerDataSource(&low, "low", 0);
    manager->registerDataSource(&high, "high", 10);
    manager->registerDataSource(&middle, "middle", 5);
    // The process id in the path keeps test processes running at the same time from sharing a
    // file.
    const std::string path = "/tmp/velvox-priority-" + std::to_string(getpid()) + ".wav";
    velvox_test::WavLayout layout;
    layout.samples = tone(0.05);
    ASSERT_TRUE(velvox_test::writeFile(path, velvox_test::makeWav(layout)));
    EXPECT_NE(manager->create("", path.c_str(), true), nullptr);
    EXPECT_EQ(order, (std::vector<int>{10, 5})) << "the valid source at priority 5 ends the search";

    order.clear();
    manager->unregisterDataSource("middle");
    EXPECT_FALSE(manager->isDataSourceRegistered("middle"));
    EXPECT_EQ(manager->create("", path.c_str(), true), nullptr);
    EXPECT_EQ(order, (std::vector<int>{10, 0}));
    std::remove(path.c_str());
}

// The factory is chosen by the exact, case-sensitive text after the last dot of the path, and a
// path with no dot uses its whole text as the key.
TEST_F(ManagerTest, TheExtensionChoosesTheDecoderExactly) {
    const std::string folder = "/tmp/velvox-ext-" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    const std::string names[] = {folder + "/song.tar.ogg", folder + "/UPPER.WAV", folder + "/noextension"};
    // A hundred bytes of value 1 form neither a WAV nor an Ogg stream, so detection by content
    // cannot rescue a failed extension match.
    for (const std::string& name : names) ASSERT_TRUE(velvox_test::writeFile(name, Bytes(100, 1)));

    CountingDecoderFactory ogg, wholeName;
    manager->registerAudioDecoder(&ogg, "ogg");
    // The full path is registered as an extension, so this factory can only be found if the whole
    // dotless path is used as the key.
    manager->registerAudioDecoder(&wholeName, names[2].c_str());
    EXPECT_EQ(manager->getAudioDecoderFactory("ogg"), &ogg) << "registering again replaces";
    EXPECT_EQ(manager->create("", names[0].c_str(), true), nullptr);
    EXPECT_EQ(ogg.calls, 1) << "the text after the last dot chooses the factory";
    EXPECT_EQ(manager->create("", names[1].c_str(), true), nullptr)
        << "WAV is not wav, and the bytes are no sound the content check knows";
    EXPECT_EQ(manager->create("", names[2].c_str(), true), nullptr);
    EXPECT_EQ(wholeName.calls, 1) << "a name without a dot is its own extension";
    // A null filename is refused before any factory is asked.
    EXPECT_EQ(manager->create("", nullptr, true), nullptr);
    EXPECT_EQ(system(("rm -rf " + folder).c_str()), 0);
}

// Memory creation goes through the decoder named by the given extension, and raw creation needs
// the raw factory itself: the same PCM bytes fail under mp3, fail when the block is empty, and
// succeed under raw.
TEST_F(ManagerTest, MemoryAndRawCreationNeedTheirFactories) {
    const Bytes pcm = tone(0.1);
    const char* data = reinterpret_cast<const char*>(pcm.data());
    EXPECT_EQ(manager->createFromMemory("", data, pcm.size(), "mp3"), nullptr);
    EXPECT_EQ(manager->createFromMemory("", data, 0, "raw"), nullptr) << "an empty block";
    EXPECT_NE(manager->createFromMemory("", data, pcm.size(), "raw"), nullptr);
    manager->unregisterAudioDecoder("raw");
    EXPECT_EQ(manager->createFromRaw("", data, pcm.size(), 22050, Mono16), nullptr);
    manager->registerAudioDecoder(getWavDecoderFactory(), "raw");
    EXPECT_EQ(manager->createFromRaw("", data, pcm.size(), 22050, Mono16), nullptr)
        << "only the raw factory can take a rate and format";
}

// Names from other systems: the extension has no decoder, so the first
// bytes choose one; a decoder registered for the exact extension still wins.
TEST_F(ManagerTest, TheContentChoosesTheDecoderWhenTheExtensionCannot) {
    // Each case writes the bytes under a name whose extension has no decoder, differs in case, or
    // is missing altogether; the expected rate and format then show which decoder took the file.
    const std::string folder = "/tmp/velvox-content-" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    velvox_test::WavLayout layout;
    layout.sampleRate = 11025;
    // 1102 frames at 11025 Hz is just under 0.1 s, so both encodings fall inside the 0.01 s
    // tolerance checked below.
    layout.samples = velvox_test::tonePcm(440.0, 11025, 1, 16, 1102);
    const Bytes wav = velvox_test::makeWav(layout);
    const Bytes ogg = velvox_test::encodeOgg({2, 32000, 0.1, {440.0}, 0.5});
    const struct {
        const char* name;
        const Bytes* bytes;
        int frequency;  // 0: no sound
        AudioFormat format;
    } cases[] = {
        {"tone.wave", &wav, 11025, Mono16},   {"TONE.WAV", &wav, 11025, Mono16},  {"tone", &wav, 11025, Mono16},
        {"tone.oga", &ogg, 32000, Stereo16},  {"TONE.OGG", &ogg, 32000, Stereo16}, {"music", &ogg, 32000, Stereo16},
        {"tone.ogg", &wav, 11025, Mono16},    // the Ogg decoder refuses it, the WAV decoder takes it
        {"tone.mp3", &ogg, 32000, Stereo16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        ASSERT_TRUE(velvox_test::writeFile(path, *c.bytes));
        // Both the streaming and the non-streaming paths must reach the same choice of decoder.
        for (bool stream : {true, false}) {
            IAudioSource* sound = manager->create("", path.c_str(), stream);
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->getFrequency(), c.frequency);
            EXPECT_EQ(sound->getFormat(), c.format);
            EXPECT_NEAR(sound->getTotalTime(), 0.1, 0.01);
            manager->release(sound);
        }
        // Takes the text after the last dot, or an empty string when the name has none, so
        // creation from memory is given the same extension as the file path.
        const std::string extension = std::strrchr(c.name, '.') != nullptr ? std::strrchr(c.name, '.') + 1 : "";
        IAudioSource* fromMemory = manager->createFromMemory(
            "", reinterpret_cast<const char*>(c.bytes->data()), c.bytes->size(), extension.c_str());
        ASSERT_NE(fromMemory, nullptr);
        EXPECT_EQ(fromMemory->getFrequency(), c.frequency);
        manager->release(fromMemory);
    }

    // The raw decoder registered for "oga" wins over the content.
    manager->registerAudioDecoder(getRawDecoderFactory(), "oga");
    // The raw decoder reads the Ogg bytes as plain PCM, so the sound reports the raw defaults of
    // 22050 Hz Mono16 rather than the Ogg stream's 32000 Hz stereo.
    IAudioSource* raw = manager->create("", (folder + "/tone.oga").c_str(), true);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->getFrequency(), 22050);
    EXPECT_EQ(raw->getFormat(), Mono16);

    // Only registered decoders take part (libsndfile, which reads Ogg
    // Vorbis too, is registered under its extensions).
    manager->unregisterAudioDecoder("ogg");
    // kSndfileExtensions ends with a null pointer, which stops the walk.
    for (const char* const* extension = kSndfileExtensions; *extension != nullptr; ++extension) {
        manager->unregisterAudioDecoder(*extension);
    }
    // With Ogg and every libsndfile extension unregistered, nothing can decode the Ogg bytes,
    // while the WAV bytes are still recognized by content.
    EXPECT_EQ(manager->create("", (folder + "/music").c_str(), true), nullptr);
    EXPECT_NE(manager->create("", (folder + "/tone").c_str(), true), nullptr);
    EXPECT_EQ(system(("rm -rf " + folder).c_str()), 0);
}

// A raw sound states its own rate; one that no sound can play at is refused.
TEST_F(ManagerTest, RawSoundsNeedARateTheyCanPlayAt) {
    const Bytes pcm = tone(0.1);
    const char* data = reinterpret_cast<const char*>(pcm.data());
    const struct {
        unsigned int frequency;
        bool made;
    } cases[] = {
        {0, false},      {static_cast<unsigned int>(-1), false}, {static_cast<unsigned int>(-44100), false},
        {192001, false}, {1u << 31, false},                      {1, true},
        {8000, true},    {192000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        IAudioSource* sound = manager->createFromRaw("", data, pcm.size(), c.frequency, Mono16);
        EXPECT_EQ(sound != nullptr, c.made);
        if (sound != nullptr) {
            // The sound reports exactly the rate it was given.
            EXPECT_EQ(sound->getFrequency(), static_cast<int>(c.frequency));
            manager->release(sound);
        }
    }
}

// Creation must leave the sound independent of the caller's block: the bytes are zeroed and freed
// first, and the size and playback still come out right.
TEST_F(ManagerTest, TheCallerMayFreeItsBlockAsSoonAsCreationReturns) {
    Bytes pcm = tone(0.2);
    IAudioSource* sound =
        manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
    ASSERT_NE(sound, nullptr);
    std::fill(pcm.begin(), pcm.end(), 0);
    pcm.clear();
    pcm.shrink_to_fit();
    // 0.2 s at 22050 Hz is 4410 frames of two bytes each, so the total is 8820 bytes.
    EXPECT_EQ(sound->getTotalSize(), static_cast<int>(0.2 * 22050) * 2);
    sound->play(false);
}

}  // namespace
}  // namespace velvox

namespace velvox {
namespace {

// configured is the source limit written into the OpenAL configuration; counted is the number the
// manager's probe is expected to report for it.
struct SourceLimit {
    unsigned int configured;
    unsigned int counted;
};

class SourceCount : public ::testing::TestWithParam<SourceLimit> {};

// The probe reports what the device allows, capped at 1024, so a configured limit of 2000 reads as
// 1024.
TEST_P(SourceCount, TheProbeCountsWhatTheDeviceAllowsUpTo1024) {
    velvox_test::useOpenALConfig(
        velvox_test::nullDriverConfig("sources = " + std::to_string(GetParam().configured) + "\n"));
    IAudioManager* manager = createAudioManager(true);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getMaxSources(), GetParam().counted);
    // Every probe source was deleted again: all of them can be made now.
    std::vector<ALuint> names(GetParam().counted);
    // Generating the full counted number of sources succeeds only if the probe released each
    // source it made.
    alGenSources(static_cast<ALsizei>(names.size()), names.data());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alDeleteSources(static_cast<ALsizei>(names.size()), names.data());
    destroyAudioManager(manager);
}

INSTANTIATE_TEST_SUITE_P(Limits, SourceCount,
                         ::testing::Values(SourceLimit{16, 16}, SourceLimit{256, 256}, SourceLimit{2000, 1024}),
                         [](const ::testing::TestParamInfo<SourceLimit>& info) {
                             // Names each instance after its configured limit, for example
                             // Sources2000.
                             return "Sources" + std::to_string(info.param.configured);
                         });

}  // namespace
}  // namespace velvox

namespace velvox {
namespace {

// The manager update threads running in this process, found by their name.
int managerUpdateThreads() {
    // Linux only: each entry under /proc/self/task is one thread of this process, and its comm
    // file holds that thread's name.
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            // Skips the . and .. entries, which are not threads.
            if (entry->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            if (name == "vx-manager") ++count;
        }
        closedir(tasks);
    }
    return count;
}

bool waitForUpdateThreads(int expected) {
    // Polls about every millisecond for roughly two seconds, because the thread starts and ends
    // asynchronously from creation and destruction.
    for (int waited = 0; waited < 2000; ++waited) {
        if (managerUpdateThreads() == expected) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Every live manager, however it was created, shares one update thread named vx-manager: it starts
// with the first manager and ends after the last one is destroyed.
TEST_F(NullOutput, ManagersShareExactlyOneUpdateThread) {
    EXPECT_EQ(managerUpdateThreads(), 0);
    IAudioManager* first = createAudioManager(false);
    EXPECT_TRUE(waitForUpdateThreads(1));
    IAudioManager* second = createAudioManager(false);
    // A second thread would have no event to wait for, so a fixed pause gives it time to appear
    // before the count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(managerUpdateThreads(), 1) << "a second manager started a second thread";
    destroyAudioManager(first);
    destroyAudioManager(second);
    EXPECT_TRUE(waitForUpdateThreads(0)) << "the update thread did not end";
    // Left and entered again at once: still one thread.
    IAudioManager* again = createAudioManager(false);
    destroyAudioManager(again);
    again = createAudioManager(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(managerUpdateThreads(), 1);
    destroyAudioManager(again);
    EXPECT_TRUE(waitForUpdateThreads(0));
}

}  // namespace
}  // namespace velvox
