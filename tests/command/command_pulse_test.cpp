// The command layer's capture side against a real capture device: the
// monitor of the PulseAudio null sink.
#include <chrono>
#include <thread>

#include "command/commandfixture.h"

namespace {

using velvox::command::state;
using velvox_test::CountingStringService;

// The monitor's first block can take over a second after a stream opens.
bool waitForCapturedBytes(int timeoutMilliseconds = 10000) {
    for (int waited = 0; waited < timeoutMilliseconds; waited += 10) {
        if (vxGetCapturedAudioSize() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return vxGetCapturedAudioSize() > 0;
}

// Destructor during a capture run ends the run and forgets the capture
// device, so the next life of the module chooses and records again.
TEST(ModuleLifeWithCapture, DestructorEndsTheRunAndTheNextLifeCapturesAgain) {
    velvox_test::useOpenALConfig(velvox_test::pulseDriverConfig());
    const auto loadTime = velvox_test::moduleFields(velvox::command::ModuleState{});
    HostCoreData coreData{&CountingStringService::serve};
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life);
        Constructor();
        ReceiveCoreDataPtr(&coreData);
        vxStart(1);
        ASSERT_EQ(vxDeviceInitialized(), 1);
        const int32_t count = vxGetCaptureDeviceCount();
        ASSERT_GT(count, 0) << "no capture device: is the PulseAudio null sink running?";
        vxSetCaptureDevice(count);
        ASSERT_EQ(vxCaptureDeviceInitialized(), 1);
        vxStartCapture();
        ASSERT_EQ(vxIsCapturing(), 1);
        ASSERT_TRUE(waitForCapturedBytes()) << "the monitor delivered nothing";
        EXPECT_EQ(vxErrorOccurred(), 0);
        Destructor();
        EXPECT_EQ(velvox_test::moduleFields(state), loadTime);
        EXPECT_FALSE(velvox::isAudioCaptureThreadRunning());
    }
}

}  // namespace
