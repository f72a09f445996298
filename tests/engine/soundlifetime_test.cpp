// Sounds that are loaded, played to their end and deleted give back their
// OpenAL source and buffers: a program can go on doing that for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/soundfixture.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

// With OpenAL Soft configured for this many sources, a sound that failed to return its source
// would leave later rounds without one well before the loop ends.
constexpr unsigned int kSourceLimit = 16;

class SoundLifetime : public velvox_test::ManagerFixture {
protected:
    std::string openALConfig() override {
        return velvox_test::nullDriverConfig("sources = " + std::to_string(kSourceLimit) + "\n");
    }
};

// Counts the sources OpenAL can still hand out by generating them one at a time until an error. It
// stops at twice the limit so the array cannot overflow, then deletes all of them, leaving the
// count unchanged.
unsigned int freeOpenALSources() {
    ALuint names[kSourceLimit * 2];
    unsigned int count = 0;
    // Clears any earlier error, so a stale one does not end the loop at zero.
    alGetError();
    while (count < kSourceLimit * 2) {
        alGenSources(1, &names[count]);
        if (alGetError() != AL_NO_ERROR) break;
        ++count;
    }
    alDeleteSources(static_cast<ALsizei>(count), names);
    return count;
}

bool waitUntilStopped(IAudioSource* sound) {
    // Polls every 2 ms for up to about 5 s.
    for (int waited = 0; waited < 5000; waited += 2) {
        if (sound->isStopped()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(SoundLifetime, MoreThanTwiceTheSourceLimitOfSoundsComeAndGo) {
    ASSERT_EQ(manager->getMaxSources(), kSourceLimit);
    ASSERT_EQ(freeOpenALSources(), kSourceLimit);
    const velvox_test::Bytes pcm = velvox_test::tonePcm(440.0, 22050, 1, 16, 22050 / 50);  // 20 ms
    // 16 * 2 + 5 = 37 rounds, so sources are reused more than twice over.
    const unsigned int rounds = kSourceLimit * 2 + 5;
    for (unsigned int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        IAudioSource* sound =
            manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 22050, Mono16);
        ASSERT_NE(sound, nullptr);
        auto* streaming = dynamic_cast<cAudioSource*>(sound);
        sound->play(false);
        ASSERT_TRUE(sound->isPlaying()) << "no OpenAL source was left for this sound";
        ASSERT_TRUE(waitUntilStopped(sound));
        // The names are read before release, because the sound object is gone afterwards.
        const ALuint source = streaming->getOpenALSource();
        const ALuint buffers[] = {streaming->getOpenALBuffer(0), streaming->getOpenALBuffer(1),
                                  streaming->getOpenALBuffer(2)};
        manager->release(sound);
        EXPECT_EQ(alIsSource(source), AL_FALSE);
        for (ALuint buffer : buffers) EXPECT_EQ(alIsBuffer(buffer), AL_FALSE);
    }
    EXPECT_EQ(freeOpenALSources(), kSourceLimit) << "OpenAL sources leaked";
}

}  // namespace
}  // namespace velvox
