// Loads libvelvox.so as a host would, leaves a capture object alive (so the
// capture update thread runs) and unloads the library. The library's
// teardown must stop the thread and wait for it: a thread still in the
// library's code after the unmapping would crash the process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/openalconfig.h"
#include "velvox/iaudiocapture.h"

namespace {

// Present when the test runs under LeakSanitizer.
extern "C" void __lsan_ignore_object(const void* block) __attribute__((weak));

using CreateCapture = velvox::IAudioCapture* (*)(bool);
using ThreadRunning = bool (*)();

void loadCaptureAndUnload() {
    void* library = dlopen(VELVOX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto createAudioCapture = reinterpret_cast<CreateCapture>(dlsym(library, "_ZN6velvox18createAudioCaptureEb"));
    auto threadRunning = reinterpret_cast<ThreadRunning>(dlsym(library, "_ZN6velvox27isAudioCaptureThreadRunningEv"));
    ASSERT_NE(createAudioCapture, nullptr);
    ASSERT_NE(threadRunning, nullptr);

    velvox::IAudioCapture* capture = createAudioCapture(true);  // never destroyed
    ASSERT_NE(capture, nullptr);
    if (__lsan_ignore_object != nullptr) __lsan_ignore_object(dynamic_cast<void*>(capture));
    // Recording where a capture device exists keeps the thread busy with it.
    EXPECT_EQ(capture->beginCapture(), capture->isReady());
    EXPECT_TRUE(threadRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the thread is mid-loop

    EXPECT_EQ(dlclose(library), 0) << dlerror();
    EXPECT_EQ(dlopen(VELVOX_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library stayed mapped, so its teardown was not exercised";
    // Give a thread that escaped the teardown time to run into unmapped code.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(Unload, CaptureThreadStopsBeforeTheLibraryIsUnmapped) {
    velvox_test::useOpenALConfig(velvox_test::nullDriverConfig());
    loadCaptureAndUnload();
}

TEST(Unload, CaptureThreadStopsWhileRecordingFromARealDevice) {
    velvox_test::useOpenALConfig(velvox_test::pulseDriverConfig());
    loadCaptureAndUnload();
}

}  // namespace
