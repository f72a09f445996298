// When the manager update thread works: only for sounds that are due, woken
// at once by what the host does, and never for paused, ended or stopped
// sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/soundfixture.h"
#include "engine/updateschedule.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

using velvox_test::RecordingSourceHandler;
using Bytes = std::vector<unsigned char>;
using namespace std::chrono_literals;

// 44.1 kHz 16-bit stereo: one 64 KiB buffer holds 0.37 s, the queue 1.1 s.
constexpr unsigned int kRate = 44100;
Bytes stereoTone(double seconds) {
    return velvox_test::tonePcm(440.0, kRate, 2, 16, static_cast<size_t>(seconds * kRate));
}

bool within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return condition();
}

class UpdateCadence : public velvox_test::ManagerFixture {
protected:
    cAudioSource* managedSound(double seconds, bool loop, RecordingSourceHandler* handler) {
        const Bytes pcm = stereoTone(seconds);
        IAudioSource* sound =
            manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), kRate, Stereo16);
        auto* source = dynamic_cast<cAudioSource*>(sound);
        if (source == nullptr) return nullptr;
        source->setLooping(loop);
        source->registerEventHandler(handler);
        return source;
    }
};

TEST_F(UpdateCadence, PausedEndedAndStoppedSoundsLeaveTheThreadAsleep) {
    RecordingSourceHandler paused, ended, stopped;
    cAudioSource* pausedSound = managedSound(2.0, true, &paused);
    cAudioSource* endedSound = managedSound(0.05, false, &ended);
    cAudioSource* stoppedSound = managedSound(1.0, true, &stopped);
    ASSERT_TRUE(pausedSound && endedSound && stoppedSound);
    pausedSound->play(false);
    endedSound->play(false);
    stoppedSound->play(false);
    std::this_thread::sleep_for(50ms);
    pausedSound->pause();
    stoppedSound->stop();
    ASSERT_TRUE(within(3000ms, [&] { return ended.count("onStop") == 1; })) << "the end was not recorded";
    std::this_thread::sleep_for(100ms);

    const unsigned long long passes = getManagerUpdatePassCount();
    const int updates = paused.count("onUpdate") + ended.count("onUpdate") + stopped.count("onUpdate");
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(getManagerUpdatePassCount(), passes) << "the update thread ran with nothing playing";
    EXPECT_EQ(paused.count("onUpdate") + ended.count("onUpdate") + stopped.count("onUpdate"), updates);
    EXPECT_EQ(ended.count("onStop"), 1);

    // The paused sound resumes and streams on past what was queued.
    const int pausedUpdates = paused.count("onUpdate");
    pausedSound->play(false);
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(pausedSound->isPlaying()) << "the resumed sound starved";
    EXPECT_GT(paused.count("onUpdate"), pausedUpdates);
}

TEST_F(UpdateCadence, APlayWakesTheSleepingThreadAndTheSoundStreamsOn) {
    RecordingSourceHandler handler;
    cAudioSource* sound = managedSound(3.0, true, &handler);
    ASSERT_NE(sound, nullptr);
    std::this_thread::sleep_for(100ms);  // nothing due: the thread sleeps
    const auto played = std::chrono::steady_clock::now();
    sound->play(false);
    ASSERT_TRUE(within(300ms, [&] { return handler.count("onUpdate") >= 1; }))
        << "the play did not wake the update thread";
    // More than twice what the queue holds: it is refilled as it plays.
    std::this_thread::sleep_until(played + 2500ms);
    EXPECT_TRUE(sound->isPlaying()) << "the stream starved";
    ALint queued = 0;
    alGetSourcei(sound->getOpenALSource(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, cAudioSource::kBufferCount);
    // About one service per buffer played (seven in 2.5 s), far from one per
    // millisecond; the margin is for a loaded machine.
    const int updates = handler.count("onUpdate");
    EXPECT_GE(updates, 4);
    EXPECT_LE(updates, 250);
}

TEST_F(UpdateCadence, ALoopingSoundThatStarvedEndsOnceAndIsNotRefilled) {
    // No manager updates this sound: its queue runs dry while nobody
    // refills it, as when the passes come too late.
    const Bytes pcm = stereoTone(3.0);
    auto* memory = VX_NEW("velvox::test") cMemorySource(pcm.data(), static_cast<int>(pcm.size()), true);
    IAudioDecoder* decoder = getRawDecoderFactory()->CreateAudioDecoder(memory, kRate, Stereo16);
    memory->drop();
    cAudioSource* sound = detachedSound(decoder);
    decoder->drop();
    RecordingSourceHandler handler;
    sound->registerEventHandler(&handler);
    sound->setLooping(true);
    sound->play(false);
    ASSERT_TRUE(within(5000ms, [&] { return sound->isStopped(); })) << "the queue never ran dry";

    for (int pass = 0; pass < 5; ++pass) {
        EXPECT_FALSE(sound->update()) << "pass " << pass << ": a starved sound has nothing more to play";
        EXPECT_EQ(sound->getCurrentPosition(), 0) << "pass " << pass << ": the starved sound was refilled";
        EXPECT_FALSE(sound->isPlaying());
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(handler.count("onStop"), 1) << "the end is recorded once";
    EXPECT_EQ(sound->getNextServiceTime(), kNothingDue);
    // It plays again from the start.
    sound->play(false);
    EXPECT_TRUE(sound->isPlaying());
    sound->drop();
}

}  // namespace
}  // namespace velvox
