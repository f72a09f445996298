// Commands heard through OpenAL Soft's wave writer: what a BASIC program
// plays reaches the mix.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "command/commandfixture.h"
#include "support/wavefile.h"
#include "support/wavwriter.h"

namespace {

class HeardCommands : public velvox_test::CommandLayer {
protected:
    std::string openALConfig() override { return velvox_test::waveWriterConfig(mixPath); }
    void TearDown() override {
        CommandLayer::TearDown();
        std::remove(mixPath.c_str());
    }
    // The host's shut-down closes the device, which completes the mix file.
    velvox_test::RecordedMix finishMix() {
        Destructor();
        return velvox_test::readWaveFile(mixPath);
    }

    std::string mixPath = "/tmp/velvox-" + std::to_string(getpid()) + "-commands-mix.wav";
};

// AL PLAY SOUND the moment AL GET SOUND PLAYING turns 0, before the engine's
// update thread has seen the end: the sound plays again from its start.
TEST_F(HeardCommands, PlayingASoundAgainTheMomentItEndsPlaysItFromTheStart) {
    vxStart(1);
    ASSERT_EQ(vxDeviceInitialized(), 1);
    const velvox_test::Bytes pcm = velvox_test::tonePcm(440.0, 22050, 1, 16, 22050 / 20);  // 50 ms
    vxMakeSoundFromMemory(1, reinterpret_cast<int64_t>(pcm.data()), static_cast<int64_t>(pcm.size()), 22050, 2);
    ASSERT_EQ(vxGetSoundExist(1), 1);
    const auto waitWhilePlaying = [](bool spin) {
        const auto start = std::chrono::steady_clock::now();
        while (vxIsPlaying(1) == 1) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
            if (spin) {
                std::this_thread::yield();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return true;
    };
    vxPlaySound(1);  // heard once on its own
    ASSERT_TRUE(waitWhilePlaying(false));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    constexpr int kReplays = 40;
    for (int replay = 0; replay < kReplays; ++replay) {
        vxPlaySound(1);
        ASSERT_TRUE(waitWhilePlaying(true));
    }
    EXPECT_EQ(vxErrorOccurred(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    EXPECT_NEAR(velvox_test::hearingsAfterTheFirst(finishMix()), kReplays, 0.5) << "replays heard";
}

}  // namespace
