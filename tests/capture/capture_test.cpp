// Capture engine behaviour that needs no capture device: OpenAL Soft runs
// with its null driver, which offers none.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "capture/audiocapture.h"
#include "engine/audioformatinfo.h"
#include "engine/updateschedule.h"
#include "capture/recordinghandler.h"
#include "support/openalconfig.h"

namespace velvox {
namespace {

using velvox_test::RecordingCaptureHandler;
using Events = std::vector<std::string>;

// Points OpenAL Soft at its null driver before each test, so no capture device can be listed or
// opened.
class CaptureWithoutDevice : public ::testing::Test {
protected:
    void SetUp() override { velvox_test::useOpenALConfig(velvox_test::nullDriverConfig()); }
};

// The format is an int so that values outside the enumeration, negative ones included, can be cast
// in. The setter test fills openALFormat with 0 and never reads it.
struct FormatCase {
    int format;
    unsigned int sampleSize;
    ALenum openALFormat;
};

// Stereo16 is 2 channels of 2 bytes, so 4 bytes per frame. Values outside the four formats (4, -1,
// 1000) give 4 from bytesPerFrame but AL_FORMAT_MONO8 as the OpenAL format.
TEST(CaptureFormat, SampleSizeAndOpenALFormat) {
    const FormatCase cases[] = {
        {Mono8, 1, AL_FORMAT_MONO8},      {Stereo8, 2, AL_FORMAT_STEREO8}, {Mono16, 2, AL_FORMAT_MONO16},
        {Stereo16, 4, AL_FORMAT_STEREO16}, {4, 4, AL_FORMAT_MONO8},         {-1, 4, AL_FORMAT_MONO8},
        {1000, 4, AL_FORMAT_MONO8},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(bytesPerFrame(static_cast<AudioFormat>(c.format)), c.sampleSize);
        EXPECT_EQ(openALFormatOf(static_cast<AudioFormat>(c.format)), c.openALFormat);
    }
}

// With no device, every call returns failure, zero or an empty string instead of crashing. Device
// names are empty for any index, 0xffffffff included.
TEST_F(CaptureWithoutDevice, NothingOpensAndNothingCrashes) {
    IAudioCapture* capture = createAudioCapture(true);
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->isReady());
    EXPECT_FALSE(capture->initialize(nullptr, 22050, Mono16, 8192));
    EXPECT_FALSE(capture->isReady());
    EXPECT_FALSE(capture->beginCapture());
    capture->updateCaptureBuffer(true);
    capture->stopCapture();
    unsigned char buffer[64];
    EXPECT_EQ(capture->getCapturedAudio(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(capture->getCurrentCapturedAudioSize(), 0u);
    EXPECT_EQ(capture->getAvailableDeviceCount(), 0u);
    // The loop covers the first index, a mid index and the largest unsigned index.
    for (unsigned int index : {0u, 5u, 0xffffffffu}) EXPECT_STREQ(capture->getAvailableDeviceName(index), "");
    EXPECT_FALSE(capture->setDevice("no such device"));
    EXPECT_FALSE(capture->setFrequency(44100));
    destroyAudioCapture(capture);
}

TEST_F(CaptureWithoutDevice, DefaultsAndSettersStoreTheirValuesEvenWhenTheOpenFails) {
    IAudioCapture* capture = createAudioCapture(true);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->getFrequency(), 22050u);
    EXPECT_EQ(capture->getFormat(), Mono16);
    EXPECT_EQ(capture->getInternalBufferSize(), 8192u);
    EXPECT_EQ(capture->getSampleSize(), 2u);
    // Each setter stores its value first and then returns false because the reopen fails. The
    // getters below therefore report 8000 and 1024.
    EXPECT_FALSE(capture->setFrequency(8000));
    EXPECT_FALSE(capture->setInternalBufferSize(1024));
    EXPECT_FALSE(capture->setDevice(nullptr));
    EXPECT_STREQ(capture->getDeviceName(), "");
    EXPECT_EQ(capture->getFrequency(), 8000u);
    EXPECT_EQ(capture->getInternalBufferSize(), 1024u);
    // A value outside the four formats opens the device as 8-bit mono, whose
    // frames are 1 byte.
    const FormatCase formats[] = {{Mono8, 1, 0}, {Stereo8, 2, 0}, {Mono16, 2, 0}, {Stereo16, 4, 0}, {9, 1, 0}};
    // Each format is stored even though the open fails. The sample size follows the format, and a
    // value outside the four formats gives 1 byte.
    for (const FormatCase& c : formats) {
        EXPECT_FALSE(capture->setFormat(static_cast<AudioFormat>(c.format)));
        EXPECT_EQ(capture->getFormat(), static_cast<AudioFormat>(c.format));
        EXPECT_EQ(capture->getSampleSize(), c.sampleSize) << "format " << c.format;
    }
    destroyAudioCapture(capture);
}

// initialize fires onInit and shutdown fires onRelease even though the open failed.
TEST_F(CaptureWithoutDevice, InitializeAndShutdownStillFireTheirEvents) {
    IAudioCapture* capture = createAudioCapture(false);
    ASSERT_NE(capture, nullptr);
    RecordingCaptureHandler handler;
    capture->registerEventHandler(&handler);
    capture->registerEventHandler(nullptr);  // ignored
    EXPECT_FALSE(capture->initialize(nullptr, 22050, Mono16, 8192));
    capture->shutdown();
    EXPECT_EQ(handler.events(), (Events{"onInit", "onRelease"}));
    // Setters fire no onInit; no device was open, so nothing is released.
    handler.clear();
    // The setter stores 11025 without firing any event.
    capture->setFrequency(11025);
    EXPECT_EQ(handler.events(), Events{});
    destroyAudioCapture(capture);
}

// Registering a handler twice makes it fire twice per event. One unregister call removes both
// copies, and unregistering null changes nothing.
TEST_F(CaptureWithoutDevice, HandlersFireInRegistrationOrderAndUnregisterRemovesEveryCopy) {
    IAudioCapture* capture = createAudioCapture(false);
    RecordingCaptureHandler first, second;
    capture->registerEventHandler(&first);
    capture->registerEventHandler(&second);
    capture->registerEventHandler(&first);
    capture->initialize(nullptr, 22050, Mono16, 8192);
    EXPECT_EQ(first.events(), (Events{"onInit", "onInit"}));
    EXPECT_EQ(second.events(), (Events{"onInit"}));
    capture->unregisterEventHandler(&first);
    capture->unregisterEventHandler(nullptr);
    capture->shutdown();
    EXPECT_EQ(first.events(), (Events{"onInit", "onInit"}));
    EXPECT_EQ(second.events(), (Events{"onInit", "onRelease"}));
    // After unregisterAllEventHandlers the second shutdown reaches no handler, so second keeps its
    // 2 events.
    capture->unregisterAllEventHandlers();
    capture->shutdown();
    EXPECT_EQ(second.events().size(), 2u);
    destroyAudioCapture(capture);
}

// A null buffer, a zero size and an empty store each return 0 and fire no onUserRequestedBuffer.
TEST_F(CaptureWithoutDevice, DrainArgumentsThatGiveNothing) {
    IAudioCapture* capture = createAudioCapture(false);
    RecordingCaptureHandler handler;
    capture->registerEventHandler(&handler);
    unsigned char buffer[16];
    EXPECT_EQ(capture->getCapturedAudio(nullptr, 16), 0u);
    EXPECT_EQ(capture->getCapturedAudio(buffer, 0), 0u);
    EXPECT_EQ(capture->getCapturedAudio(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(handler.events(), Events{}) << "a drain that moved nothing fired an event";
    destroyAudioCapture(capture);
}

// One update thread serves all capture objects. It runs exactly while at least one exists: it
// stops when the last is destroyed and starts again with the next creation.
TEST_F(CaptureWithoutDevice, TheUpdateThreadRunsExactlyWhileCaptureObjectsLive) {
    EXPECT_FALSE(isAudioCaptureThreadRunning());
    IAudioCapture* first = createAudioCapture(false);
    IAudioCapture* second = createAudioCapture(false);
    EXPECT_TRUE(isAudioCaptureThreadRunning());
    destroyAudioCapture(first);
    EXPECT_TRUE(isAudioCaptureThreadRunning());
    destroyAudioCapture(second);
    EXPECT_FALSE(isAudioCaptureThreadRunning());
    // Destroying null must neither crash nor restart the stopped thread.
    destroyAudioCapture(nullptr);
    IAudioCapture* again = createAudioCapture(false);
    EXPECT_TRUE(isAudioCaptureThreadRunning());
    destroyAudioCapture(again);
    EXPECT_FALSE(isAudioCaptureThreadRunning());
}

TEST_F(CaptureWithoutDevice, TheUpdateThreadSleepsWhileNothingCaptures) {
    IAudioCapture* capture = createAudioCapture(false);
    ASSERT_NE(capture, nullptr);
    // Entering gives one pass; after it nothing is due.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const unsigned long long passes = getCaptureUpdatePassCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(getCaptureUpdatePassCount(), passes) << "the capture thread ran with nothing capturing";
    EXPECT_FALSE(capture->beginCapture()) << "no device is open";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A beginCapture that fails must not wake the thread: the pass count stays where it was.
    EXPECT_EQ(getCaptureUpdatePassCount(), passes) << "a failed beginCapture woke the thread";
    destroyAudioCapture(capture);
}

}  // namespace
}  // namespace velvox
