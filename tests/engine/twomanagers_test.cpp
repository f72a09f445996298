// Two initialised managers at once: each one's operations, and those of its
// sounds and listener, act on its own OpenAL context, whichever manager was
// made last and whichever goes first.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audiomanager.h"
#include "engine/audiosource.h"
#include "engine/contextscope.h"
#include "support/openalconfig.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

ALCcontext* contextOf(IAudioManager* manager) { return dynamic_cast<cAudioManager*>(manager)->getOpenALContext(); }

ALint stateIn(ALCcontext* context, ALuint source) {
    cContextScope scope(context);
    if (alIsSource(source) != AL_TRUE) return 0;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

cVector3 listenerPositionIn(ALCcontext* context) {
    cContextScope scope(context);
    cVector3 position(-1, -1, -1);
    alGetListener3f(AL_POSITION, &position.x, &position.y, &position.z);
    return position;
}

// 4 s of 16-bit stereo at 44100 Hz: three 64 KiB buffers hold 1.1 s of it,
// so it goes on being read only while its manager keeps refilling it.
IAudioSource* longStereoSound(IAudioManager* manager) {
    const velvox_test::Bytes pcm = velvox_test::tonePcm(440.0, 44100, 2, 16, 44100 * 4);
    return manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()), pcm.size(), 44100, Stereo16);
}

// Waits (bounded) until the sound's decoder has moved on by two more buffers.
bool refilledTwiceMore(IAudioSource* sound) {
    const int from = sound->getCurrentPosition();
    for (int waited = 0; waited < 3000; waited += 10) {
        if (sound->getCurrentPosition() >= from + 2 * cAudioSource::kFillBytes) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct Ending {
    const char* name;
    bool firstMadeGoes;  // the first manager made goes, else the second
    bool shutdownOnly;   // shut down, else destroyed
};

const Ending kEndings[] = {
    {"the second made is destroyed", false, false},
    {"the first made is destroyed", true, false},
    {"the second made is shut down", false, true},
    {"the first made is shut down", true, true},
};

TEST(TwoManagers, EachActsOnItsOwnContextWhicheverIsMadeOrGoesLast) {
    velvox_test::useOpenALConfig(velvox_test::nullDriverConfig());
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        IAudioManager* first = createAudioManager(true);
        IAudioManager* second = createAudioManager(true);
        ASSERT_GT(first->getMaxSources(), 0u);
        ASSERT_GT(second->getMaxSources(), 0u);
        IAudioManager* going = ending.firstMadeGoes ? first : second;
        IAudioManager* staying = ending.firstMadeGoes ? second : first;
        ALCcontext* stayingContext = contextOf(staying);
        ALCcontext* goingContext = contextOf(going);
        ASSERT_NE(stayingContext, goingContext);

        auto* sound = dynamic_cast<cAudioSource*>(longStereoSound(staying));
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->play(false));
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_EQ(stateIn(stayingContext, sound->getOpenALSource()), AL_PLAYING)
            << "the sound's source is not in its manager's context";
        EXPECT_EQ(stateIn(goingContext, sound->getOpenALSource()), 0) << "the sound made a source in the other context";
        staying->getListener()->setPosition(cVector3(1, 2, 3));
        EXPECT_EQ(listenerPositionIn(stayingContext), cVector3(1, 2, 3));
        EXPECT_EQ(listenerPositionIn(goingContext), cVector3(0, 0, 0));

        if (ending.shutdownOnly) {
            going->shutdown();
        } else {
            destroyAudioManager(going);
        }

        // The staying manager carries on: its sound goes on streaming, and it
        // makes and plays new sounds.
        EXPECT_TRUE(refilledTwiceMore(sound)) << "the sound was not refilled after the other manager went";
        EXPECT_TRUE(sound->isPlaying());
        IAudioSource* fresh = longStereoSound(staying);
        ASSERT_NE(fresh, nullptr) << "the staying manager can no longer make sounds";
        EXPECT_TRUE(fresh->play(false));
        EXPECT_TRUE(fresh->isPlaying());
        staying->getListener()->setPosition(cVector3(4, 5, 6));
        EXPECT_EQ(listenerPositionIn(stayingContext), cVector3(4, 5, 6));

        if (ending.shutdownOnly) destroyAudioManager(going);
        destroyAudioManager(staying);
    }
}

}  // namespace
}  // namespace velvox
