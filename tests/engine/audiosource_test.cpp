// Streaming playback of one sound against OpenAL Soft's null output: what is
// queued, when events arrive, and what reaches the OpenAL source.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/soundfixture.h"
#include "support/wavwriter.h"

namespace velvox {
namespace {

using velvox_test::Bytes;
using velvox_test::RecordingSourceHandler;
using velvox_test::ScriptedDecoder;
using Events = std::vector<std::string>;

// 440 Hz mono 16-bit at 22050 Hz; each second is 44100 bytes, so for example 0.02 s is 441 frames,
// or 882 bytes.
Bytes tone(double seconds) {
    return velvox_test::tonePcm(440.0, 22050, 1, 16, static_cast<size_t>(seconds * 22050));
}

// Starts at -1, so a query that OpenAL rejects, such as one on source 0, shows up as -1 instead of
// an uninitialized value.
ALint sourceInt(cAudioSource* sound, ALenum parameter) {
    ALint value = -1;
    alGetSourcei(sound->getOpenALSource(), parameter, &value);
    return value;
}

// Starts at -1, so a query on a buffer that does not exist shows up as -1.
ALint bufferSize(ALuint buffer) {
    ALint size = -1;
    alGetBufferi(buffer, AL_SIZE, &size);
    return size;
}

// Calls update about once a millisecond, as the manager's thread does, until
// the condition holds; false after the time limit.
template <class Condition>
bool updateUntil(cAudioSource* sound, Condition condition, int limitMilliseconds = 5000, int* falseUpdates = nullptr) {
    // Each step runs one update and then sleeps 1 ms, so the limit counts steps and takes at least
    // that many milliseconds.
    for (int waited = 0; waited < limitMilliseconds; ++waited) {
        const bool active = sound->update();
        // Counts the steps in which update returned false.
        if (!active && falseUpdates != nullptr) ++*falseUpdates;
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The condition is checked once more when the limit runs out, so a state reached during the
    // last sleep still counts.
    return condition();
}

class SoundTest : public velvox_test::ManagerFixture {
protected:
    // The creator's reference to the decoder is dropped at once, so the decoder's lifetime depends
    // on the sound from here on.
    cAudioSource* detachedTone(double seconds) {
        IAudioDecoder* decoder = rawDecoder(tone(seconds));
        cAudioSource* sound = detachedSound(decoder);
        decoder->drop();
        return sound;
    }
};

TEST_F(SoundTest, AStreamShorterThanOneBufferQueuesOneShortBuffer) {
    cAudioSource* sound = detachedTone(0.02);  // 882 bytes
    ASSERT_TRUE(sound->isValid());
    EXPECT_TRUE(sound->play(false));
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 1);
    EXPECT_EQ(bufferSize(sound->getOpenALBuffer(0)), 882);
    sound->drop();
}

TEST_F(SoundTest, ALoopingShortStreamFillsEveryBufferCompletelyAndNeverRunsOut) {
    // 1000.0 / 2 / 22050 s is 500 frames, or 1000 bytes. Looping wraps the stream about 65.5 times
    // to fill each of the three 65536-byte buffers completely.
    cAudioSource* sound = detachedTone(1000.0 / 2 / 22050);  // 1000 bytes
    sound->setLooping(true);
    sound->play(false);
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 3);
    for (int i = 0; i < cAudioSource::kBufferCount; ++i) EXPECT_EQ(bufferSize(sound->getOpenALBuffer(i)), 65536);
    int falseUpdates = 0;
    // Runs 400 steps with a condition that never holds; a looping sound must never report from
    // update that nothing is left.
    updateUntil(sound, [] { return false; }, 400, &falseUpdates);
    EXPECT_EQ(falseUpdates, 0);
    EXPECT_TRUE(sound->isPlaying());
    sound->drop();
}

// A 0.15 s tone ends by itself; after it ends, 50 more steps must bring no second onStop.
TEST_F(SoundTest, ASoundThatRunsOutStopsOnceAndRewinds) {
    cAudioSource* sound = detachedTone(0.15);
    RecordingSourceHandler handler;
    sound->registerEventHandler(&handler);
    sound->play(false);
    int falseUpdates = 0;
    ASSERT_TRUE(updateUntil(sound, [&] { return sound->isStopped(); }, 5000, &falseUpdates));
    updateUntil(sound, [] { return false; }, 50);  // more steps after the end
    EXPECT_EQ(handler.events(), (Events{"onPlay", "onStop"}));
    EXPECT_GT(falseUpdates, 0) << "update never reported that nothing more was left";
    EXPECT_EQ(sound->getCurrentPosition(), 0) << "the decoder was not rewound";
    EXPECT_FALSE(sound->isPlaying());
    // The OpenAL source stays; playing again refills from the start.
    EXPECT_NE(sound->getOpenALSource(), 0u);
    sound->play(false);
    EXPECT_TRUE(sound->isPlaying());
    sound->drop();
}

// With no OpenAL source, pause sends no event, while stop still notifies its handlers.
TEST_F(SoundTest, StopAndPauseOfASoundThatNeverPlayed) {
    cAudioSource* sound = detachedTone(0.1);
    RecordingSourceHandler handler;
    sound->registerEventHandler(&handler);
    sound->pause();
    EXPECT_EQ(handler.events(), Events{}) << "pause without an OpenAL source notifies nobody";
    sound->stop();
    EXPECT_EQ(handler.events(), Events{"onStop"});
    EXPECT_FALSE(sound->isStopped()) << "with no OpenAL source there is no state to report";
    EXPECT_FALSE(sound->isPlaying());
    sound->drop();
}

// Resuming a paused sound plays the buffers already queued: the decoder position stays the same
// and a second onPlay follows the onPause.
TEST_F(SoundTest, PauseThenPlayResumesWithoutRefilling) {
    cAudioSource* sound = detachedTone(2.0);
    RecordingSourceHandler handler;
    sound->registerEventHandler(&handler);
    sound->play(false);
    sound->pause();
    EXPECT_TRUE(sound->isPaused());
    const int position = sound->getCurrentPosition();
    sound->play(false);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->getCurrentPosition(), position) << "resuming read the decoder again";
    EXPECT_EQ(handler.events(), (Events{"onPlay", "onPause", "onPlay"}));
    sound->stop();
    EXPECT_EQ(sound->getOpenALSource(), 0u) << "stop deletes the OpenAL source";
    EXPECT_EQ(sound->getCurrentPosition(), 0);
    sound->drop();
}

// A 5 s tone holds 220500 bytes, and the first play fills three buffers of 65536 bytes, so the
// decoder stands at 196608. A second play must not read or queue more.
TEST_F(SoundTest, PlayOnAPlayingSoundDoesNotSkipAhead) {
    cAudioSource* sound = detachedTone(5.0);
    sound->play(false);
    const int position = sound->getCurrentPosition();
    EXPECT_EQ(position, 3 * 65536);
    sound->play(false);
    EXPECT_EQ(sound->getCurrentPosition(), position);
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 3);
    sound->drop();
}

// The tone is 2.0 s, or 88200 bytes; seeking to 1.5 s while stopped skips 66150 bytes, so the next
// play starts from there.
TEST_F(SoundTest, SeekOnAStoppedSoundSetsWhereTheNextPlayStarts) {
    cAudioSource* sound = detachedTone(2.0);
    sound->play(false);
    sound->stop();
    EXPECT_TRUE(sound->seek(1.5f, false));
    EXPECT_NEAR(sound->getCurrentTime(), 1.5f, 0.01f);
    sound->play(false);
    // 0.5 s of 16-bit mono is left: 22050 bytes in the first buffer only.
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 1);
    EXPECT_EQ(bufferSize(sound->getOpenALBuffer(0)), 22050);
    sound->drop();
}

// The relative flag is applied only when an OpenAL source is created: a sound that ended by itself
// keeps its source, while stop deletes it and the next play builds a new one with the new flag.
TEST_F(SoundTest, TheRelativeFlagCountsOnlyWhenTheOpenALSourceIsMade) {
    cAudioSource* sound = detachedTone(0.05);
    sound->play(true);
    EXPECT_EQ(sourceInt(sound, AL_SOURCE_RELATIVE), AL_TRUE);
    ASSERT_TRUE(updateUntil(sound, [&] { return sound->isStopped(); }));
    sound->play(false);  // ended by itself: the same OpenAL source
    EXPECT_EQ(sourceInt(sound, AL_SOURCE_RELATIVE), AL_TRUE);
    sound->stop();
    sound->play(false);  // a new OpenAL source
    EXPECT_EQ(sourceInt(sound, AL_SOURCE_RELATIVE), AL_FALSE);
    sound->drop();
}

// A decoder built with 0 reads nothing; looping must not keep retrying, and play returns with no
// buffers queued after at most six reads.
TEST_F(SoundTest, ALoopingStreamThatGivesNothingEndsTheFill) {
    ScriptedDecoder* decoder = new ScriptedDecoder(0);
    cAudioSource* sound = detachedSound(decoder);
    decoder->drop();
    sound->setLooping(true);
    EXPECT_TRUE(sound->play(false));  // returns instead of asking for ever
    EXPECT_EQ(sourceInt(sound, AL_BUFFERS_QUEUED), 0);
    EXPECT_LE(decoder->reads, 6);
    sound->drop();
}

// A decoder built with -1 fails every read. Each of the three buffer fills tries three times and
// then stops the sound, so the test expects nine reads and three onStop events.
TEST_F(SoundTest, TheThirdFailedReadStopsTheSound) {
    ScriptedDecoder* decoder = new ScriptedDecoder(-1);
    cAudioSource* sound = detachedSound(decoder);
    decoder->drop();
    RecordingSourceHandler handler;
    sound->registerEventHandler(&handler);
    sound->play(false);
    EXPECT_EQ(decoder->reads, 3 * cAudioSource::kBufferCount) << "each fill gives up at its third failure";
    EXPECT_EQ(sound->getOpenALSource(), 0u);
    EXPECT_EQ(handler.count("onStop"), cAudioSource::kBufferCount) << "each fill's third failure stops the sound";
    EXPECT_EQ(handler.count("onPlay"), 0) << "a sound stopped while filling does not start";
    sound->drop();
}

// Handlers are kept per registration, so one registered twice hears each event twice. A null
// handler is ignored, and a single unregister removes both registrations, so the second stop adds
// nothing.
TEST_F(SoundTest, HandlersRegisteredTwiceHearEveryEventTwice) {
    cAudioSource* sound = detachedTone(0.1);
    RecordingSourceHandler handler;
    sound->registerEventHandler(&handler);
    sound->registerEventHandler(&handler);
    sound->registerEventHandler(nullptr);
    sound->stop();
    EXPECT_EQ(handler.count("onStop"), 2);
    sound->unregisterEventHandler(&handler);
    sound->stop();
    EXPECT_EQ(handler.count("onStop"), 2);
    sound->drop();
}

// Float properties: stored as given, sent to OpenAL when set on a sound that
// has its OpenAL source, and sent again when a new OpenAL source is made.
struct FloatProperty {
    // Name shown in the trace output when a check fails.
    const char* name;
    // Setter and getter as member pointers, so one loop can exercise every property alike.
    void (IAudioSource::*set)(const float&);
    float (IAudioSource::*get)();
    // The OpenAL source parameter that the property is expected to reach.
    ALenum parameter;
    float value;
};

const FloatProperty kFloatProperties[] = {
    {"minDistance", &IAudioSource::setMinDistance, &IAudioSource::getMinDistance, AL_REFERENCE_DISTANCE, 2.5f},
    {"maxDistance", &IAudioSource::setMaxDistance, &IAudioSource::getMaxDistance, AL_MAX_DISTANCE, 120.0f},
    {"pitch", &IAudioSource::setPitch, &IAudioSource::getPitch, AL_PITCH, 1.5f},
    {"volume", &IAudioSource::setVolume, &IAudioSource::getVolume, AL_GAIN, 0.25f},
    {"minVolume", &IAudioSource::setMinVolume, &IAudioSource::getMinVolume, AL_MIN_GAIN, 0.1f},
    {"maxVolume", &IAudioSource::setMaxVolume, &IAudioSource::getMaxVolume, AL_MAX_GAIN, 0.9f},
    {"innerCone", &IAudioSource::setInnerConeAngle, &IAudioSource::getInnerConeAngle, AL_CONE_INNER_ANGLE, 45.0f},
    {"outerCone", &IAudioSource::setOuterConeAngle, &IAudioSource::getOuterConeAngle, AL_CONE_OUTER_ANGLE, 90.0f},
    {"outerConeVolume", &IAudioSource::setOuterConeVolume, &IAudioSource::getOuterConeVolume, AL_CONE_OUTER_GAIN, 0.3f},
};

// Starts as NaN, so a failed query never compares equal to the expected value.
float sourceFloat(cAudioSource* sound, ALenum parameter) {
    float value = std::numeric_limits<float>::quiet_NaN();
    alGetSourcef(sound->getOpenALSource(), parameter, &value);
    return value;
}

// Each property gets a fresh sound and runs three phases: set with no OpenAL source, set while
// playing, and after stop and play again, when the stored value must be sent to the new source.
TEST_F(SoundTest, FloatPropertiesReachOpenALWhetherSetBeforeOrDuringPlayback) {
    for (const FloatProperty& property : kFloatProperties) {
        SCOPED_TRACE(property.name);
        cAudioSource* sound = detachedTone(2.0);
        (sound->*property.set)(property.value);  // no OpenAL source yet
        EXPECT_EQ((sound->*property.get)(), property.value);
        sound->play(false);
        EXPECT_FLOAT_EQ(sourceFloat(sound, property.parameter), property.value);
        (sound->*property.set)(property.value / 2);  // while playing
        EXPECT_FLOAT_EQ(sourceFloat(sound, property.parameter), property.value / 2);
        sound->stop();
        sound->play(false);  // a new OpenAL source gets the stored value
        EXPECT_FLOAT_EQ(sourceFloat(sound, property.parameter), property.value / 2);
        sound->drop();
    }
}

// The manager stores any value it is given, but OpenAL refuses a negative gain, so the getter and
// the source now disagree; an inner cone angle of 400 is stored the same way.
TEST_F(SoundTest, ValuesOpenALRejectsAreStoredAnyway) {
    cAudioSource* sound = detachedTone(2.0);
    sound->play(false);
    sound->setVolume(0.5f);
    sound->setVolume(-1.0f);
    EXPECT_EQ(sound->getVolume(), -1.0f);
    EXPECT_FLOAT_EQ(sourceFloat(sound, AL_GAIN), 0.5f) << "OpenAL keeps its previous gain";
    sound->setInnerConeAngle(400.0f);
    EXPECT_EQ(sound->getInnerConeAngle(), 400.0f);
    sound->drop();
}

// Rolloff is 1 / strength: 2 gives 0.5 and 0.25 gives 4. Zero, negative and NaN strengths give a
// rolloff of 0.
TEST_F(SoundTest, StrengthSetsTheRolloff) {
    const struct {
        float strength, rolloff;
    } cases[] = {{2.0f, 0.5f}, {0.25f, 4.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
    cAudioSource* sound = detachedTone(2.0);
    sound->play(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        sound->setStrength(c.strength);
        EXPECT_FLOAT_EQ(sourceFloat(sound, AL_ROLLOFF_FACTOR), c.rolloff);
        // NaN never compares equal to itself, so the stored value is checked only for the other
        // cases.
        if (!std::isnan(c.strength)) {
            EXPECT_EQ(sound->getStrength(), c.strength);
        }
    }
    // The rolloff is stored as well: a new OpenAL source gets 0.5 again.
    sound->setStrength(2.0f);
    sound->stop();
    sound->play(false);
    EXPECT_FLOAT_EQ(sourceFloat(sound, AL_ROLLOFF_FACTOR), 0.5f);
    sound->drop();
}

// Reads the source's three floats straight into the fields of a vector.
cVector3 sourceVector(cAudioSource* sound, ALenum parameter) {
    cVector3 value;
    alGetSource3f(sound->getOpenALSource(), parameter, &value.x, &value.y, &value.z);
    return value;
}

// move takes an absolute position and sets the velocity to the step from the old position: from
// (0,0,0) to (1,2,3) gives velocity (1,2,3), and moving to the same point again gives zero.
TEST_F(SoundTest, VectorsAndMove) {
    cAudioSource* sound = detachedTone(2.0);
    sound->setPosition(cVector3(1, 2, 3));
    sound->setDirection(cVector3(0, 0, -1));
    sound->play(false);
    EXPECT_EQ(sourceVector(sound, AL_POSITION), cVector3(1, 2, 3));
    EXPECT_EQ(sourceVector(sound, AL_DIRECTION), cVector3(0, 0, -1));
    sound->setVelocity(cVector3(4, 5, 6));
    EXPECT_EQ(sourceVector(sound, AL_VELOCITY), cVector3(4, 5, 6));

    sound->setPosition(cVector3(0, 0, 0));
    sound->move(cVector3(1, 2, 3));
    EXPECT_EQ(sound->getVelocity(), cVector3(1, 2, 3));
    EXPECT_EQ(sound->getPosition(), cVector3(1, 2, 3));
    EXPECT_EQ(sourceVector(sound, AL_VELOCITY), cVector3(1, 2, 3));
    EXPECT_EQ(sourceVector(sound, AL_POSITION), cVector3(1, 2, 3));
    sound->move(cVector3(1, 2, 3));
    EXPECT_EQ(sound->getVelocity(), cVector3(0, 0, 0));
    sound->drop();
}

// Valid send indices are 0 to getMaxEffectSlots() - 1, so 4 is refused. Attaching takes one
// reference, reattaching the same effect to the same send takes none, and removing gives it back.
TEST_F(SoundTest, EffectSlotsFollowTheDevicesSends) {
    cAudioSource* sound = detachedTone(1.0);
    EXPECT_EQ(sound->getMaxEffectSlots(), 4u) << "the context asks for four sends";
    IEffect* effect = manager->getEffects()->createEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(sound->attachEffect(4, effect));
    EXPECT_TRUE(sound->attachEffect(1, effect));
    EXPECT_EQ(effect->getReferenceCount(), 2);
    EXPECT_TRUE(sound->attachEffect(1, effect));
    EXPECT_EQ(effect->getReferenceCount(), 2) << "attaching the same effect again changed its count";
    sound->removeEffect(1);
    EXPECT_EQ(effect->getReferenceCount(), 1);
    sound->removeEffect(9);  // ignored
    EXPECT_TRUE(sound->attachEffect(0, effect));
    sound->drop();  // releases its reference
    EXPECT_EQ(effect->getReferenceCount(), 1);
    effect->drop();
}

// The filter's count goes from 1 at creation to 2 once attached. After the creator drops its
// reference, the sound's hold alone keeps the filter, which ends with the sound.
TEST_F(SoundTest, AFilterLivesAsLongAsItsLastHolder) {
    cAudioSource* sound = detachedTone(1.0);
    IFilter* filter = manager->getEffects()->createFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(sound->attachFilter(filter));
    EXPECT_EQ(filter->getReferenceCount(), 2);
    sound->play(false);  // binds it (OpenAL cannot read the direct filter back)
    sound->removeFilter();
    EXPECT_EQ(filter->getReferenceCount(), 1);
    sound->attachFilter(filter);
    filter->drop();  // the sound holds the last reference now
    EXPECT_EQ(filter->getReferenceCount(), 1);
    sound->drop();
}

// release frees the OpenAL source and buffers at once and sends onRelease, yet the object stays
// usable until its last drop, and play on it simply returns true.
TEST_F(SoundTest, ReleaseFreesTheOpenALObjectsAndEndsPlayback) {
    cAudioSource* sound = detachedTone(2.0);
    RecordingSourceHandler handler;
    sound->registerEventHandler(&handler);
    sound->play(false);
    const ALuint source = sound->getOpenALSource();
    const ALuint buffer = sound->getOpenALBuffer(0);
    sound->release();
    EXPECT_EQ(alIsSource(source), AL_FALSE);
    EXPECT_EQ(alIsBuffer(buffer), AL_FALSE);
    EXPECT_EQ(handler.events(), (Events{"onPlay", "onRelease"}));
    EXPECT_TRUE(sound->play(false));  // nothing left to play with, and no crash
    sound->drop();
}

// The last drop must free the source and all three streaming buffers.
TEST_F(SoundTest, DroppingTheLastReferenceFreesTheOpenALObjects) {
    cAudioSource* sound = detachedTone(2.0);
    sound->play(false);
    const ALuint source = sound->getOpenALSource();
    const ALuint buffers[] = {sound->getOpenALBuffer(0), sound->getOpenALBuffer(1), sound->getOpenALBuffer(2)};
    sound->drop();
    EXPECT_EQ(alIsSource(source), AL_FALSE);
    for (ALuint buffer : buffers) EXPECT_EQ(alIsBuffer(buffer), AL_FALSE);
}

}  // namespace
}  // namespace velvox

namespace velvox {
namespace {

// The count starts at 3: the creator's reference plus one each from the effect and the sound.
// Dropping the effect's creator reference leaves the sound as the effect's only holder, so the
// filter keeps both holds until removeEffect ends the effect.
TEST_F(SoundTest, AFilterSharedByAnEffectAndASoundLivesUntilBothLetGo) {
    cAudioSource* sound = detachedTone(1.0);
    IEffect* effect = manager->getEffects()->createEffect();
    IFilter* filter = manager->getEffects()->createFilter();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(filter, nullptr);
    effect->attachFilter(filter);
    sound->attachFilter(filter);
    sound->attachEffect(0, effect);
    EXPECT_EQ(filter->getReferenceCount(), 3);
    filter->drop();  // the creator's reference goes: the effect and the sound remain
    EXPECT_EQ(filter->getReferenceCount(), 2);
    effect->drop();  // the sound still holds the effect
    EXPECT_EQ(filter->getReferenceCount(), 2);
    sound->play(false);
    sound->removeEffect(0);  // the effect's last holder: the effect goes, and its hold on the filter
    EXPECT_EQ(filter->getReferenceCount(), 1);
    filter->grab();  // the test's own reference, to see the sound let go
    sound->drop();
    EXPECT_EQ(filter->getReferenceCount(), 1) << "only the test's own reference is left";
    // This drop lets go of the last reference, and it is expected to return true.
    EXPECT_TRUE(filter->drop());
}

}  // namespace
}  // namespace velvox
