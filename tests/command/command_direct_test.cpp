// What a script cannot see: the engine's side of the commands and the state
// of OpenAL behind them.
#include <AL/al.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "command/commandfixture.h"
#include "command/deviceindex.h"
#include "engine/audiosource.h"
#include "support/wavwriter.h"

namespace {

using velvox::command::state;
using velvox_test::CommandLayer;
using velvox_test::CountingStringService;
using velvox_test::fromBits;

// Sound numbers start at 1, so sound n lives in slot n-1. The cast gives null when the slot's
// source is not a cAudioSource, so callers pass only numbers of sounds they have made.
velvox::cAudioSource* engineSound(int32_t number) {
    return dynamic_cast<velvox::cAudioSource*>(state.soundSlots[number - 1].source);
}

// Every test here starts the device first and keeps a 440 Hz tone of 22050 frames, one second at
// 22050 Hz, for makeSound to hand over.
class StartedCommands : public CommandLayer {
protected:
    void SetUp() override {
        CommandLayer::SetUp();
        vxStart(1);
        ASSERT_EQ(vxDeviceInitialized(), 1);
        pcm = velvox_test::tonePcm(440.0, 22050, 1, 16, 22050);
    }
    // Format code 2 is the usual one here. An ASSERT inside this void helper returns only from the
    // helper, but gtest still records the failure.
    void makeSound(int32_t number, int32_t formatCode = 2) {
        vxMakeSoundFromMemory(number, reinterpret_cast<int64_t>(pcm.data()), static_cast<int64_t>(pcm.size()), 22050,
                              formatCode);
        ASSERT_EQ(vxGetSoundExist(number), 1);
    }
    velvox_test::Bytes pcm;
};

// Only flag 1 makes the source non-relative. Flags 0, 2 and -1 all leave AL_SOURCE_RELATIVE true,
// so the flag is not read as a plain boolean.
TEST_F(StartedCommands, PlaySoundRelSetsTheSourceRelativeFlag) {
    const struct {
        int32_t flag;
        ALint relative;
    } cases[] = {{0, AL_TRUE}, {1, AL_FALSE}, {2, AL_TRUE}, {-1, AL_TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        makeSound(1);
        vxPlaySoundRel(1, c.flag);
        ALint relative = -1;
        alGetSourcei(engineSound(1)->getOpenALSource(), AL_SOURCE_RELATIVE, &relative);
        EXPECT_EQ(relative, c.relative);
        // Deleting the sound after each case lets the next case make sound 1 again in the same
        // slot.
        vxDeleteSound(1);
    }
    EXPECT_EQ(vxErrorOccurred(), 0);
}

// Setting 1, 2, 3 gives the engine 1, 2, -3 for position and velocity but -1, 2, -3 for a sound's
// direction. The listener's direction and position only have z negated.
TEST_F(StartedCommands, VectorsReachTheEngineWithTheHostsSigns) {
    makeSound(1);
    const struct {
        const char* what;
        void (*set)(int32_t, float, float, float);
        velvox::cVector3 (velvox::IAudioSource::*get)();
        velvox::cVector3 engine;
    } cases[] = {
        {"position", vxSetSoundPosition, &velvox::IAudioSource::getPosition, {1, 2, -3}},
        {"velocity", vxSetSoundVelocity, &velvox::IAudioSource::getVelocity, {1, 2, -3}},
        {"direction", vxSetSoundDirection, &velvox::IAudioSource::getDirection, {-1, 2, -3}},
    };
    for (const auto& c : cases) {
        c.set(1, 1, 2, 3);
        EXPECT_EQ((engineSound(1)->*c.get)(), c.engine) << c.what;
    }
    vxSetListenerDirection(1, 2, 3);
    EXPECT_EQ(state.listener->getDirection(), velvox::cVector3(1, 2, -3));
    vxSetListenerPosition(4, 5, 6);
    EXPECT_EQ(state.listener->getPosition(), velvox::cVector3(4, 5, -6));
}

TEST_F(StartedCommands, MemorySoundsCopyTheHostsBytesAndMapFormatCodes) {
    // Code 7 is not a known format, and the sound's total size still equals the byte count it was
    // given.
    makeSound(1, 7);
    EXPECT_EQ(vxGetSoundFormat(1), velvox::Mono8) << "an unknown code makes 8-bit mono";
    EXPECT_EQ(engineSound(1)->getTotalSize(), static_cast<int>(pcm.size()));
    // The host may reuse its memory at once.
    std::fill(pcm.begin(), pcm.end(), 0xAB);
    // The buffer is overwritten and then freed before playing. Playback starting with no error is
    // what the test expects once the sound holds its own copy.
    pcm.clear();
    pcm.shrink_to_fit();
    vxPlaySound(1);
    EXPECT_EQ(vxIsPlaying(1), 1);
    EXPECT_EQ(vxErrorOccurred(), 0);
}

// A rate of 0, a negative one or one above 192000 Hz makes no sound: error
// 17, the slot stays free and takes a good sound afterwards.
TEST_F(StartedCommands, MemorySoundsAtRatesNoSoundPlaysAtRecordError17) {
    const struct {
        int32_t frequency;
        int32_t error;
    } cases[] = {{0, 17}, {-1, 17}, {-22050, 17}, {192001, 17}, {INT32_MAX, 17}, {192000, 0}, {1, 0}};
    // A failed make leaves the slot empty. A good one reports back exactly the rate it was given,
    // including the edge rates 1 and 192000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        vxErrorReset();
        vxMakeSoundFromMemory(1, reinterpret_cast<int64_t>(pcm.data()), static_cast<int64_t>(pcm.size()),
                              c.frequency, 2);
        EXPECT_EQ(vxErrorOccurred(), c.error);
        EXPECT_EQ(vxGetSoundExist(1), c.error == 0 ? 1 : 0);
        if (c.error == 0) {
            EXPECT_EQ(vxGetSoundFrequency(1), c.frequency);
            vxDeleteSound(1);
        }
    }
    // Each good case ends with a delete, so slot 1 is free again here.
    vxErrorReset();
    makeSound(1);
}

// Angles above 360 become 360 and angles below 0 become 0. Both ends and a fractional value in
// range are stored as given. Inner is read from the engine and outer through the getter's float
// bits.
TEST_F(StartedCommands, ConeAnglesAreClampedBeforeTheEngine) {
    makeSound(1);
    const struct {
        float given, stored;
    } cases[] = {{400.0f, 360.0f}, {-10.0f, 0.0f}, {360.0f, 360.0f}, {0.0f, 0.0f}, {90.5f, 90.5f}};
    for (const auto& c : cases) {
        vxSetSoundInnerConeAngle(1, c.given);
        vxSetSoundOuterConeAngle(1, c.given);
        EXPECT_EQ(engineSound(1)->getInnerConeAngle(), c.stored) << c.given;
        EXPECT_EQ(fromBits(vxGetSoundOuterConeAngle(1)), c.stored) << c.given;
    }
    vxSetSoundInnerConeAngle(1, std::nanf(""));
    // NaN never compares equal to itself, so it is checked with isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(engineSound(1)->getInnerConeAngle())) << "NaN passes unchanged";
}

TEST_F(CommandLayer, StringResultsHandBackThePreviousString) {
    // Not started: the previous string is freed, null comes back, error 12.
    char* previous = nullptr;
    // Size 6 stands for the host handing over a 6-byte string, so one string is live before the
    // call.
    CountingStringService::serve(&previous, 6);
    ASSERT_EQ(CountingStringService::live, 1);
    EXPECT_EQ(vxGetALVersion(previous), nullptr);
    EXPECT_EQ(CountingStringService::live, 0);
    EXPECT_EQ(vxErrorOccurred(), 12);

    vxStart(1);
    char* version = vxGetALVersion(nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("1.19"), std::string::npos);
    EXPECT_EQ(CountingStringService::live, 1);
    char* again = vxGetALVersion(version);  // frees the first copy
    EXPECT_EQ(CountingStringService::live, 1);
    // Freeing the last copy through the service brings the count back to zero, which shows each
    // call left exactly one string live.
    CountingStringService::serve(&again, 0);
    EXPECT_EQ(CountingStringService::live, 0);
}

TEST_F(CommandLayer, FloatResultsCarryTheBitsOfTheFloat) {
    // Before vxStart the getter fails with error 1.
    EXPECT_EQ(vxGetMasterVolume(), 0) << "a failed getter returns the bits of 0.0";
    EXPECT_EQ(vxErrorOccurred(), 1);
    vxStart(1);
    vxSetMasterVolume(0.75f);
    const int32_t bits = vxGetMasterVolume();
    // Float getters return the float's bits as int32. For 0.75f = 1.5 × 2^-1, the sign is 0, the
    // biased exponent is 126 and the mantissa top bit is set, giving 0x3F400000.
    EXPECT_EQ(bits, 0x3F400000);
    EXPECT_EQ(fromBits(bits), 0.75f);
}

}  // namespace

namespace {

// The result is 1-based and the last exact match wins. No match, an empty list or a mere prefix
// match all give 1, and a null entry does not disturb the search.
TEST(HostDeviceIndex, LastExactMatchWinsAndNoMatchGivesOne) {
    const struct {
        std::vector<const char*> devices;
        const char* name;
        int32_t index;
    } cases[] = {
        {{"A", "B", "C"}, "B", 2},
        {{"A", "B", "A"}, "A", 3},     // the later of two equal names
        {{"A", "B"}, "Z", 1},          // not in the list
        {{}, "A", 1},                  // no devices
        {{"Abc", "Ab"}, "Ab", 2},      // exact, not a prefix
        {{"A", nullptr}, "A", 1},
    };
    for (const auto& c : cases) {
        const int32_t index = velvox::command::hostDeviceIndex(
            static_cast<unsigned int>(c.devices.size()), [&](unsigned int j) { return c.devices[j]; }, c.name);
        EXPECT_EQ(index, c.index) << c.name;
    }
}

}  // namespace
