// The output device goes away while a sound plays through it: the test's own
// PulseAudio server is killed under OpenAL's pulse backend.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/openalconfig.h"
#include "support/privatepulse.h"
#include "support/wavwriter.h"
#include "velvox/iaudiomanager.h"

namespace velvox {
namespace {

// Polls the condition every 5 ms and returns true as soon as it holds. It returns false only when
// a check comes after the deadline has passed. The condition is always tested once before the
// clock is read, so a zero limit still gets one try.
template <class Condition>
bool within(std::chrono::milliseconds limit, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The server is the test's own, so killing it can only take away this manager's device. It has to
// be running, and this process pointed at it along with the pulse driver config, before
// createAudioManager(true) opens the device.
TEST(DeviceLost, TheManagerReportsItAndSoundsNoLongerClaimToPlay) {
    velvox_test::PrivatePulseServer server;
    ASSERT_TRUE(server.isRunning()) << "pulseaudio did not start";
    server.useInThisProcess();
    velvox_test::useOpenALConfig(velvox_test::pulseDriverConfig());

    IAudioManager* manager = createAudioManager(true);
    ASSERT_NE(manager, nullptr);
    // A source count above zero shows that the device really opened on the private server's sink.
    ASSERT_GT(manager->getMaxSources(), 0u) << "OpenAL did not open the private server's sink";
    EXPECT_FALSE(manager->isDeviceLost());
    // 22050 * 5 mono samples at 22050 Hz make five seconds of tone. That is far longer than the
    // 200 ms wait, so the sound is still playing when the server is killed.
    const velvox_test::Bytes pcm = velvox_test::tonePcm(440.0, 22050, 1, 16, 22050 * 5);
    IAudioSource* sound =
        manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->play(false));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(sound->isPlaying());
    EXPECT_FALSE(manager->isDeviceLost());

    server.kill();
    // The loss is detected apart from this thread, so it is polled for up to five seconds rather
    // than checked at once.
    ASSERT_TRUE(within(std::chrono::seconds(5), [&] { return manager->isDeviceLost(); }))
        << "the loss of the device was never reported";
    EXPECT_TRUE(manager->isDeviceLost()) << "a lost device stays lost";
    // The sound may keep its playing state briefly after the loss is reported, so it is given up
    // to one second.
    EXPECT_TRUE(within(std::chrono::seconds(1), [&] { return !sound->isPlaying(); }));
    EXPECT_FALSE(sound->play(false)) << "play on a lost device reported success";
    EXPECT_FALSE(sound->isPlaying());

    // Nothing hangs and no lock is left held: the update thread goes on, the
    // manager answers, and everything is given up and destroyed.
    EXPECT_TRUE(isAudioManagerThreadRunning());
    // Waits so the update thread can run again after the loss before the sound and manager are
    // used below.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sound->stop();
    sound->setVolume(0.5f);
    // The sound is released before the manager is destroyed, so the manager is not left owning it.
    manager->release(sound);
    EXPECT_EQ(manager->getSoundByName("none"), nullptr);
    destroyAudioManager(manager);
    // Destroying the only manager is expected to stop the update thread within one second.
    EXPECT_TRUE(within(std::chrono::seconds(1), [] { return !isAudioManagerThreadRunning(); }));
}

// With the null driver, neither a manager that never opened a device nor one that was shut down
// reports a lost device. An explicit shutdown does not count as losing the device.
TEST(DeviceLost, AManagerWithoutADeviceHasLostNone) {
    velvox_test::useOpenALConfig(velvox_test::nullDriverConfig());
    IAudioManager* unopened = createAudioManager(false);
    IAudioManager* opened = createAudioManager(true);
    EXPECT_FALSE(unopened->isDeviceLost());
    EXPECT_FALSE(opened->isDeviceLost());
    opened->shutdown();
    EXPECT_FALSE(opened->isDeviceLost());
    destroyAudioManager(opened);
    destroyAudioManager(unopened);
}

}  // namespace
}  // namespace velvox
