// Out of OpenAL sources (OpenAL Soft configured with four): a sound that gets
// none does not play and reaches no other sound's source.
#include <gtest/gtest.h>

#include <array>

#include "engine/soundfixture.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

constexpr unsigned int kSourceLimit = 4;

class SourceLimit : public velvox_test::ManagerFixture {
protected:
    std::string openALConfig() override {
        return velvox_test::nullDriverConfig("sources = " + std::to_string(kSourceLimit) + "\n");
    }
    cAudioSource* longSound() { return managedRawSound(velvox_test::tonePcm(440.0, 22050, 1, 16, 22050 * 5)); }
};

float gainOf(ALuint source) {
    float gain = -1.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    return gain;
}

TEST_F(SourceLimit, ASoundWithoutASourceDoesNotPlayTouchesNothingAndPlaysOnceOneIsFree) {
    ASSERT_EQ(manager->getMaxSources(), kSourceLimit);
    cAudioSource* late = longSound();
    ASSERT_NE(late, nullptr);
    // Played and stopped: the name it had goes back to OpenAL, which gives it
    // to the next sound that asks.
    ASSERT_TRUE(late->play(false));
    const ALuint givenBack = late->getOpenALSource();
    late->stop();
    EXPECT_EQ(late->getOpenALSource(), 0u);

    std::array<cAudioSource*, kSourceLimit> others{};
    bool nameReused = false;
    for (cAudioSource*& other : others) {
        other = longSound();
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->play(false));
        ASSERT_TRUE(other->isPlaying());
        nameReused = nameReused || other->getOpenALSource() == givenBack;
    }
    ASSERT_TRUE(nameReused) << "OpenAL did not hand the name out again; the case is not exercised";

    velvox_test::RecordingSourceHandler handler;
    late->registerEventHandler(&handler);
    EXPECT_FALSE(late->play(false)) << "play reported success without a source";
    EXPECT_FALSE(late->isPlaying());
    EXPECT_EQ(late->getOpenALSource(), 0u);
    EXPECT_EQ(late->getCurrentPosition(), 0) << "the decoder was read for a sound that cannot play";
    EXPECT_EQ(handler.count("onPlay"), 0);

    // Whatever the sound without a source does reaches no other sound.
    late->setVolume(0.25f);
    late->setPosition(cVector3(5, 0, 0));
    late->pause();
    late->update();
    late->stop();
    for (cAudioSource* other : others) {
        const ALuint name = other->getOpenALSource();
        EXPECT_EQ(alIsSource(name), AL_TRUE);
        EXPECT_TRUE(other->isPlaying());
        EXPECT_FLOAT_EQ(gainOf(name), 1.0f);
        ALfloat x = -1, y = -1, z = -1;
        alGetSource3f(name, AL_POSITION, &x, &y, &z);
        EXPECT_EQ(x, 0.0f);
    }

    // A source comes free: the sound plays, with what was set meanwhile.
    others[0]->stop();
    EXPECT_TRUE(late->play(false));
    EXPECT_TRUE(late->isPlaying());
    EXPECT_FLOAT_EQ(gainOf(late->getOpenALSource()), 0.25f);
    EXPECT_EQ(handler.count("onPlay"), 1);
}

}  // namespace
}  // namespace velvox
