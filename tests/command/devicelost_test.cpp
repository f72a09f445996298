// The playback device goes away under a started command layer: the test's own
// PulseAudio server is killed by its process id. Every command that needs the
// device then fails with 19, and the library still shuts down and unloads.
// The library is loaded as a host loads it, so this test links no engine code.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "command/commands.h"
#include "support/openalconfig.h"
#include "support/privatepulse.h"

namespace {

constexpr int32_t kDeviceLost = 19;

class HostLibrary {
public:
    HostLibrary() : handle(dlopen(VELVOX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    bool isLoaded() const { return handle != nullptr; }
    template <class Function>
    Function get(const char* name) {
        void* symbol = dlsym(handle, name);
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<Function>(symbol);
    }
    bool unload() {
        const bool closed = dlclose(handle) == 0;
        handle = nullptr;
        return closed;
    }

private:
    void* handle;
};

#define VX(name) library.get<decltype(&name)>(#name)

void serveStrings(char** string, uint32_t size) {
    std::free(*string);
    *string = size != 0 ? static_cast<char*>(std::malloc(size)) : nullptr;
}

std::vector<unsigned char> tone(double seconds) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < static_cast<int>(seconds * 22050); ++i) {
        const auto sample = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / 22050));
        bytes.push_back(static_cast<unsigned char>(sample & 0xff));
        bytes.push_back(static_cast<unsigned char>((sample >> 8) & 0xff));
    }
    return bytes;
}

TEST(CommandsAfterTheDeviceIsLost, FailWithNineteenAndTheLibraryStillUnloads) {
    velvox_test::PrivatePulseServer server;
    ASSERT_TRUE(server.isRunning()) << "pulseaudio did not start";
    server.useInThisProcess();
    velvox_test::useOpenALConfig(velvox_test::pulseDriverConfig());

    HostLibrary library;
    ASSERT_TRUE(library.isLoaded()) << dlerror();
    HostCoreData coreData{serveStrings};
    library.get<void (*)()>("_Z11Constructorv")();
    library.get<void (*)(void*)>("_Z18ReceiveCoreDataPtrPv")(&coreData);
    VX(vxStart)(1);
    ASSERT_EQ(VX(vxDeviceInitialized)(), 1);
    ASSERT_GT(VX(vxGetMaxSounds)(), 0) << "OpenAL did not open the private server's sink";

    const std::vector<unsigned char> pcm = tone(3.0);
    const auto data = reinterpret_cast<int64_t>(pcm.data());
    const auto size = static_cast<int64_t>(pcm.size());
    VX(vxMakeSoundFromMemory)(1, data, size, 22050, 2);
    VX(vxMakeSoundFromMemory)(2, data, size, 22050, 2);
    VX(vxPlaySound)(1);
    ASSERT_EQ(VX(vxIsPlaying)(1), 1);
    ASSERT_EQ(VX(vxErrorOccurred)(), 0);

    server.kill();
    // The next command that needs the device tells the program, within a
    // bounded time, instead of a sound that silently stopped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        VX(vxErrorReset)();
        const int32_t playing = VX(vxIsPlaying)(1);
        if (VX(vxErrorOccurred)() == kDeviceLost) {
            EXPECT_EQ(playing, 0);
            break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the lost device was never reported";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    const struct {
        const char* name;
        std::function<void()> call;
    } needTheDevice[] = {
        {"play", [&] { VX(vxPlaySound)(2); }},
        {"play all", [&] { VX(vxPlayAllSounds)(); }},
        {"load", [&] { VX(vxLoadSound)(3, "missing.wav", 0); }},
        {"make from memory", [&] { VX(vxMakeSoundFromMemory)(3, data, size, 22050, 2); }},
        {"seek", [&] { VX(vxSeekSound)(1, 0.5f, 0); }},
        {"volume", [&] { VX(vxSetVolume)(1, 0.5f); }},
        {"exists", [&] { VX(vxGetSoundExist)(1); }},
        {"listener", [&] { VX(vxSetListenerPosition)(1.0f, 0.0f, 0.0f); }},
        {"efx", [&] { VX(vxEFXSupport)(); }},
        {"stop", [&] { VX(vxStopSound)(1); }},
        {"delete", [&] { VX(vxDeleteSound)(2); }},
    };
    for (const auto& command : needTheDevice) {
        VX(vxErrorReset)();
        command.call();
        EXPECT_EQ(VX(vxErrorOccurred)(), kDeviceLost) << command.name;
    }
    // What needs no device still answers.
    VX(vxErrorReset)();
    EXPECT_EQ(VX(vxDeviceInitialized)(), 1);
    EXPECT_GT(VX(vxGetMaxSounds)(), 0);
    EXPECT_EQ(VX(vxErrorOccurred)(), 0);

    // The host's shut-down and unload: nothing hangs, no thread is left in
    // the library's code after it is unmapped.
    library.get<void (*)()>("_Z10Destructorv")();
    EXPECT_TRUE(library.unload()) << dlerror();
    EXPECT_EQ(dlopen(VELVOX_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed mapped";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

}  // namespace
