// Recording from a real capture device: the monitor of a PulseAudio null
// sink, while a known tone plays into that sink. Needs the PulseAudio server
// that the test command starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "capture/audiocapture.h"
#include "engine/updateschedule.h"
#include "capture/recordinghandler.h"
#include "engine/audioformatinfo.h"
#include "support/openalconfig.h"
#include "support/signal.h"
#include "support/toneplayer.h"

namespace velvox {
namespace {

using velvox_test::RecordingCaptureHandler;
using Events = std::vector<std::string>;

void sleepMilliseconds(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::vector<unsigned char> drainAll(IAudioCapture* capture) {
    std::vector<unsigned char> bytes(capture->getCurrentCapturedAudioSize());
    bytes.resize(capture->getCapturedAudio(bytes.data(), static_cast<unsigned int>(bytes.size())));
    return bytes;
}

// The null sink hands its monitor data in blocks, and a freshly opened stream
// can take over a second to deliver its first one: waits are bounded polls.
bool waitForCapturedBytes(IAudioCapture* capture, unsigned int bytes, int timeoutMilliseconds = 6000) {
    for (int waited = 0; waited < timeoutMilliseconds; waited += 10) {
        if (capture->getCurrentCapturedAudioSize() >= bytes) return true;
        sleepMilliseconds(10);
    }
    return capture->getCurrentCapturedAudioSize() >= bytes;
}

// The last part of a recording, where the tone has surely reached the sink.
std::vector<unsigned char> lastBytes(const std::vector<unsigned char>& bytes, size_t count) {
    return std::vector<unsigned char>(bytes.end() - static_cast<std::ptrdiff_t>(std::min(count, bytes.size())), bytes.end());
}

// Waits until the open device holds samples that nobody has fetched yet; the
// first block of a fresh stream can take well over a second to arrive.
bool waitForWaitingSamples(IAudioCapture* capture, int timeoutMilliseconds = 10000) {
    ALCdevice* device = dynamic_cast<cAudioCapture*>(capture)->getOpenALDevice();
    for (int waited = 0; device != nullptr && waited < timeoutMilliseconds; waited += 10) {
        ALCint samples = 0;
        alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &samples);
        if (samples > 0) return true;
        sleepMilliseconds(10);
    }
    return false;
}

// The number of samples waiting in the open device, once there are some (0
// when none arrived in time).
ALCint waitingSamples(IAudioCapture* capture) {
    if (!waitForWaitingSamples(capture)) return 0;
    ALCint samples = 0;
    alcGetIntegerv(dynamic_cast<cAudioCapture*>(capture)->getOpenALDevice(), ALC_CAPTURE_SAMPLES, 1, &samples);
    return samples;
}

// Notes the store's size when a capture run ends, that is just after the
// samples still waiting in the device were fetched.
class StoreSizeAtEnd : public ICaptureEventHandler {
public:
    explicit StoreSizeAtEnd(IAudioCapture* capture) : capture(capture) {}
    void onInit() override {}
    void onUpdate() override {}
    void onRelease() override {}
    void onBeginCapture() override {}
    void onEndCapture() override { size = capture->getCurrentCapturedAudioSize(); }
    void onUserRequestedBuffer() override {}

    IAudioCapture* capture;
    unsigned int size = 0;
};

class PulseCapture : public ::testing::Test {
protected:
    void SetUp() override {
        velvox_test::useOpenALConfig(velvox_test::pulseDriverConfig());
        capture = createAudioCapture(false);
        ASSERT_NE(capture, nullptr);
        for (unsigned int i = 0; i < capture->getAvailableDeviceCount(); ++i) {
            if (std::strstr(capture->getAvailableDeviceName(i), "Monitor") != nullptr) {
                monitorName = capture->getAvailableDeviceName(i);
            }
        }
        ASSERT_FALSE(monitorName.empty()) << "no monitor capture device: is the PulseAudio null sink running?";
    }
    void TearDown() override {
        // A test's own handlers may already be gone.
        if (capture != nullptr) capture->unregisterAllEventHandlers();
        destroyAudioCapture(capture);
    }

    // Starts capturing on the monitor and waits until data flows, so that
    // later waits measure the engine and not the stream's start-up.
    void startFlowing(unsigned int frequency, AudioFormat format) {
        openMonitor(frequency, format);
        ASSERT_TRUE(capture->beginCapture());
        ASSERT_TRUE(waitForCapturedBytes(capture, 1)) << "the monitor delivered nothing";
    }

    // Opens the monitor and records while the player plays, for about the
    // given time, then stops.
    void openMonitor(unsigned int frequency, AudioFormat format, unsigned int bufferSize = 8192) {
        ASSERT_TRUE(capture->initialize(monitorName.c_str(), frequency, format, bufferSize));
        ASSERT_TRUE(capture->isReady());
    }

    // Declared before the capture object goes, so it outlives every event.
    RecordingCaptureHandler handler;
    IAudioCapture* capture = nullptr;
    std::string monitorName;
};

TEST_F(PulseCapture, TheUpdateThreadRecordsThePlayedToneByItself) {
    velvox_test::TonePlayer player;
    ASSERT_TRUE(player.play(440.0));
    openMonitor(22050, Mono16);
    const unsigned long long passesBefore = getCaptureUpdatePassCount();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(capture->beginCapture());
    // No updateCaptureBuffer call here: the store grows on the update thread.
    ASSERT_TRUE(waitForCapturedBytes(capture, 22050 * 2)) << "less than a second of audio arrived";
    // Passes come a few times per half device buffer (4096 bytes, 93 ms at
    // 22050 Hz mono 16-bit), not every millisecond.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double passesPerSecond = static_cast<double>(getCaptureUpdatePassCount() - passesBefore) / seconds;
    EXPECT_GT(passesPerSecond, 10.0);
    EXPECT_LT(passesPerSecond, 200.0);
    const std::vector<double> samples = velvox_test::toMono(lastBytes(drainAll(capture), 22050), 16, 1);
    const double frequency = velvox_test::dominantFrequency(samples, 22050);
    EXPECT_NEAR(frequency, 440.0, 440.0 * 0.02);
    EXPECT_GT(velvox_test::rmsLevel(samples), 0.1) << "the recording is close to silence";
    capture->stopCapture();
}

TEST_F(PulseCapture, DefaultDeviceOpensWithTheDefaultSettings) {
    destroyAudioCapture(capture);
    capture = createAudioCapture(true);
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(capture->isSupported());
    EXPECT_TRUE(capture->isReady());
    EXPECT_EQ(capture->getFrequency(), 22050u);
    EXPECT_EQ(capture->getFormat(), Mono16);
    EXPECT_EQ(capture->getInternalBufferSize(), 8192u);
    EXPECT_EQ(capture->getSampleSize(), 2u);
    EXPECT_STRNE(capture->getDeviceName(), "") << "an open device reports its name";
    EXPECT_STRNE(capture->getDefaultDeviceName(), "");
}

TEST_F(PulseCapture, DeviceNameIndexIsClampedToTheLastEntry) {
    const unsigned int count = capture->getAvailableDeviceCount();
    ASSERT_GE(count, 1u);
    const std::string last = capture->getAvailableDeviceName(count - 1);
    EXPECT_EQ(capture->getAvailableDeviceName(count + 5), last);
    EXPECT_EQ(capture->getAvailableDeviceName(0xffffffffu), last);
    ASSERT_TRUE(capture->setDevice(monitorName.c_str()));
    EXPECT_EQ(capture->getDeviceName(), monitorName);
}

TEST_F(PulseCapture, DrainsComeOldestFirstInPartialAndFullReads) {
    velvox_test::TonePlayer player;
    ASSERT_TRUE(player.play(300.0));
    startFlowing(22050, Mono16);
    sleepMilliseconds(300);
    // Restart so the store holds only what follows: the low tone, then the high one.
    capture->stopCapture();
    ASSERT_TRUE(capture->beginCapture());
    ASSERT_TRUE(waitForCapturedBytes(capture, 22050 * 2 / 2));
    ASSERT_TRUE(player.play(1200.0));
    const unsigned int switchedAt = capture->getCurrentCapturedAudioSize();
    ASSERT_TRUE(waitForCapturedBytes(capture, switchedAt + 22050 * 2));
    capture->stopCapture();
    const unsigned int total = capture->getCurrentCapturedAudioSize();
    ASSERT_GT(total, 22050u * 2 * 3 / 4);

    // A partial drain: the buffer size, and the rest stays.
    const unsigned int partSize = 22050 * 2 / 5;  // 0.2 s
    std::vector<unsigned char> first(partSize);
    EXPECT_EQ(capture->getCapturedAudio(first.data(), partSize), partSize);
    EXPECT_EQ(capture->getCurrentCapturedAudioSize(), total - partSize);
    // A full drain with a larger buffer: the store's size, and it is empty.
    std::vector<unsigned char> rest(total * 2);
    EXPECT_EQ(capture->getCapturedAudio(rest.data(), total * 2), total - partSize);
    EXPECT_EQ(capture->getCurrentCapturedAudioSize(), 0u);
    EXPECT_EQ(capture->getCapturedAudio(rest.data(), total), 0u);

    // The first tone sits at the front, the second at the back.
    rest.resize(total - partSize);
    const std::vector<unsigned char> tail(rest.end() - partSize, rest.end());
    EXPECT_NEAR(velvox_test::dominantFrequency(velvox_test::toMono(first, 16, 1), 22050), 300.0, 6.0);
    EXPECT_NEAR(velvox_test::dominantFrequency(velvox_test::toMono(tail, 16, 1), 22050), 1200.0, 24.0);
}

TEST_F(PulseCapture, EveryFormatRecordsTheToneAtItsSampleSize) {
    struct Case {
        AudioFormat format;
        unsigned int bits, channels;
    };
    // A value outside the four formats opens the device as 8-bit mono, and
    // the store takes exactly those bytes, with no padding between them.
    const Case cases[] = {{Mono8, 8, 1},
                          {Stereo8, 8, 2},
                          {Mono16, 16, 1},
                          {Stereo16, 16, 2},
                          {static_cast<AudioFormat>(7), 8, 1}};
    velvox_test::TonePlayer player;
    ASSERT_TRUE(player.play(660.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const unsigned int frameSize = c.bits / 8 * c.channels;
        startFlowing(44100, c.format);
        ASSERT_EQ(capture->getSampleSize(), frameSize);
        ASSERT_TRUE(waitForCapturedBytes(capture, 44100 / 2 * frameSize));
        capture->stopCapture();
        const std::vector<unsigned char> bytes = drainAll(capture);
        ASSERT_EQ(bytes.size() % frameSize, 0u);
        const std::vector<double> samples = velvox_test::toMono(lastBytes(bytes, 44100 / 4 * frameSize), c.bits, c.channels);
        EXPECT_NEAR(velvox_test::dominantFrequency(samples, 44100), 660.0, 13.0);
        EXPECT_GT(velvox_test::rmsLevel(samples), 0.1);
    }
}

TEST_F(PulseCapture, SecondBeginCaptureFailsAndKeepsTheRecordedBytes) {
    startFlowing(22050, Mono16);
    const unsigned int before = capture->getCurrentCapturedAudioSize();
    EXPECT_FALSE(capture->beginCapture());
    EXPECT_GE(capture->getCurrentCapturedAudioSize(), before);
    capture->stopCapture();
}

TEST_F(PulseCapture, StopCaptureFetchesSamplesTheThreadWouldStillWaitFor) {
    startFlowing(22050, Mono16);
    // A device buffer so large that half of it never fills in the test.
    ASSERT_TRUE(capture->setInternalBufferSize(22050 * 2 * 8));
    ASSERT_TRUE(capture->beginCapture());
    ASSERT_TRUE(waitForWaitingSamples(capture));
    EXPECT_EQ(capture->getCurrentCapturedAudioSize(), 0u) << "the thread fetched below half a device buffer";
    capture->stopCapture();
    EXPECT_GT(capture->getCurrentCapturedAudioSize(), 0u);
}

TEST_F(PulseCapture, ShutdownOfACapturingObjectFiresItsEventsInOrder) {
    capture->registerEventHandler(&handler);
    openMonitor(22050, Mono16, 22050 * 2 * 8);
    ASSERT_TRUE(capture->beginCapture());
    EXPECT_EQ(handler.events(), (Events{"onInit", "onBeginCapture"}));
    ASSERT_TRUE(waitForWaitingSamples(capture));  // the thread leaves them there
    handler.clear();
    capture->shutdown();
    EXPECT_EQ(handler.events(), (Events{"onUpdate", "onEndCapture", "onRelease", "onRelease"}));
    EXPECT_FALSE(capture->isReady());
    EXPECT_EQ(capture->getCurrentCapturedAudioSize(), 0u) << "closing empties the store";
}

TEST_F(PulseCapture, ChangingASettingWhileCapturingStopsClosesAndReopens) {
    capture->registerEventHandler(&handler);
    openMonitor(22050, Mono16, 22050 * 2 * 8);
    ASSERT_TRUE(capture->beginCapture());
    ASSERT_TRUE(waitForWaitingSamples(capture));
    handler.clear();
    EXPECT_TRUE(capture->setFrequency(44100));
    EXPECT_EQ(handler.events(), (Events{"onUpdate", "onEndCapture", "onRelease"}));
    EXPECT_TRUE(capture->isReady());
    EXPECT_EQ(capture->getFrequency(), 44100u);
    EXPECT_EQ(capture->getCurrentCapturedAudioSize(), 0u);
    sleepMilliseconds(200);
    EXPECT_EQ(capture->getCurrentCapturedAudioSize(), 0u) << "capturing was restarted";
    EXPECT_TRUE(capture->beginCapture()) << "a reopened device can capture again";
    capture->stopCapture();
}

TEST_F(PulseCapture, FormatChangeWhileCapturingFetchesTheWaitingSamplesInTheirOwnFormat) {
    StoreSizeAtEnd atEnd(capture);
    capture->registerEventHandler(&atEnd);
    // Each change goes from the largest frame to the smallest or back: a
    // fetch made in the new format would overflow the store (AddressSanitizer
    // reports it) or leave it short. The device buffer is so large that the
    // update thread never fetches, so every run ends with samples waiting.
    const AudioFormat formats[] = {Stereo16, Mono8, Stereo16, Mono8, Stereo16, Mono8, Stereo16};
    openMonitor(22050, formats[0], 1 << 20);
    for (size_t i = 1; i < sizeof(formats) / sizeof(formats[0]); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(capture->beginCapture());
        const ALCint waiting = waitingSamples(capture);
        ASSERT_GT(waiting, 0) << "the monitor delivered nothing";
        const unsigned int recordedFrame = capture->getSampleSize();
        ASSERT_TRUE(capture->setFormat(formats[i]));
        EXPECT_EQ(atEnd.size % recordedFrame, 0u);
        EXPECT_GE(atEnd.size, static_cast<unsigned int>(waiting) * recordedFrame)
            << "the waiting samples were fetched at the new frame size";
        EXPECT_EQ(capture->getSampleSize(), bytesPerFrame(formats[i]));
        EXPECT_TRUE(capture->isReady());
    }
}

}  // namespace
}  // namespace velvox
