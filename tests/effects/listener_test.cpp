// The listener against OpenAL Soft: every setter read back from the context.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/efx.h>

#include <optional>

#include "efxtestsupport.h"
#include "engine/listener.h"
#include "support/openalconfig.h"

namespace velvox {
namespace {

// Tests cListener against a live OpenAL Soft context opened on the null driver, reading each value
// back through alGetListener* and comparing it with the listener's own getters. The three helpers
// fill their outputs with -999 first, so a query that writes nothing shows up as a mismatch. The
// fixture builds the listener before SetUp opens the device, so the default test compares a
// never-touched listener with a fresh context. The later tests cover the orientation pair, move's
// derived velocity, values OpenAL rejects and the case with no current context.
cVector3 openALVector(ALenum parameter) {
    cVector3 value(-999.0f, -999.0f, -999.0f);
    alGetListener3f(parameter, &value.x, &value.y, &value.z);
    return value;
}

// AL_ORIENTATION holds six floats: the first three are read into direction and the last three into
// up.
struct Orientation {
    cVector3 direction;
    cVector3 up;
};

Orientation openALOrientation() {
    // Same -999 sentinel as above, here for all six orientation components.
    ALfloat six[6] = {-999.0f, -999.0f, -999.0f, -999.0f, -999.0f, -999.0f};
    alGetListenerfv(AL_ORIENTATION, six);
    return {{six[0], six[1], six[2]}, {six[3], six[4], six[5]}};
}

float openALFloat(ALenum parameter) {
    ALfloat value = -999.0f;
    alGetListenerf(parameter, &value);
    return value;
}

class Listener : public ::testing::Test {
protected:
    // The OpenAL configuration is applied before the device is opened, which is why the device is
    // an optional that is only emplaced here.
    void SetUp() override {
        velvox_test::useOpenALConfig(velvox_test::nullDriverConfig());
        device.emplace();
        ASSERT_TRUE(device->isOpen());
    }
    std::optional<velvox_test::OpenALTestDevice> device;
    // As a plain member, the listener is constructed with the fixture, before SetUp has opened any
    // device or context.
    cListener listener;
};

TEST_F(Listener, StartsWithOpenALsOwnDefaults) {
    EXPECT_EQ(listener.getPosition(), cVector3(0, 0, 0));
    EXPECT_EQ(listener.getDirection(), cVector3(0, 0, -1));
    EXPECT_EQ(listener.getUpVector(), cVector3(0, 1, 0));
    EXPECT_EQ(listener.getVelocity(), cVector3(0, 0, 0));
    // Expected defaults: position and velocity at the origin, facing (0, 0, -1) with up (0, 1, 0),
    // and a gain of 1.
    EXPECT_FLOAT_EQ(listener.getMasterVolume(), 1.0f);
    // The stored copy and a fresh context agree without any call.
    EXPECT_EQ(openALVector(AL_POSITION), listener.getPosition());
    EXPECT_EQ(openALVector(AL_VELOCITY), listener.getVelocity());
    EXPECT_EQ(openALOrientation().direction, listener.getDirection());
    EXPECT_EQ(openALOrientation().up, listener.getUpVector());
    EXPECT_FLOAT_EQ(openALFloat(AL_GAIN), listener.getMasterVolume());
}

// Each setter is checked twice, once through the listener's getter and once through OpenAL's own
// query.
TEST_F(Listener, EverySetterReachesTheContext) {
    listener.setPosition({1.5f, -2.0f, 3.25f});
    EXPECT_EQ(listener.getPosition(), cVector3(1.5f, -2.0f, 3.25f));
    EXPECT_EQ(openALVector(AL_POSITION), cVector3(1.5f, -2.0f, 3.25f));

    listener.setVelocity({0.5f, 0.0f, -4.0f});
    EXPECT_EQ(listener.getVelocity(), cVector3(0.5f, 0.0f, -4.0f));
    EXPECT_EQ(openALVector(AL_VELOCITY), cVector3(0.5f, 0.0f, -4.0f));

    listener.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(listener.getMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(openALFloat(AL_GAIN), 0.5f);

    listener.setMetersPerUnit(2.5f);
    EXPECT_FLOAT_EQ(listener.getMetersPerUnit(), 2.5f);
    EXPECT_FLOAT_EQ(openALFloat(AL_METERS_PER_UNIT), 2.5f);
}

// Setting only the up vector still sends a full orientation, so the direction that OpenAL sees is
// the listener's stored default.
TEST_F(Listener, DirectionAndUpAreSentTogetherUnchanged) {
    listener.setUpVector({0, 0, 1});
    Orientation sent = openALOrientation();
    EXPECT_EQ(sent.direction, cVector3(0, 0, -1)) << "the direction that was never set";
    EXPECT_EQ(sent.up, cVector3(0, 0, 1));

    listener.setDirection({3, 0, 4});  // not normalised, not perpendicular to up
    sent = openALOrientation();
    EXPECT_EQ(sent.direction, cVector3(3, 0, 4));
    EXPECT_EQ(sent.up, cVector3(0, 0, 1));
    EXPECT_EQ(listener.getDirection(), cVector3(3, 0, 4));
    EXPECT_EQ(listener.getUpVector(), cVector3(0, 0, 1));
}

// Velocity is the new position minus the previous one, starting from the origin: (3,0,0) gives
// (3,0,0), the same point again gives zero, and (1,2,-1) minus (3,0,0) gives (-2,2,-1).
TEST_F(Listener, MoveSetsTheDisplacementAsVelocity) {
    const struct {
        cVector3 to;
        cVector3 velocity;
    } steps[] = {
        {{3, 0, 0}, {3, 0, 0}},
        {{3, 0, 0}, {0, 0, 0}},
        {{1, 2, -1}, {-2, 2, -1}},
    };
    for (const auto& step : steps) {
        listener.move(step.to);
        EXPECT_EQ(listener.getPosition(), step.to);
        EXPECT_EQ(listener.getVelocity(), step.velocity);
        EXPECT_EQ(openALVector(AL_POSITION), step.to);
        EXPECT_EQ(openALVector(AL_VELOCITY), step.velocity);
    }
}

TEST_F(Listener, ValuesOpenALRejectsAreStillStored) {
    listener.setMasterVolume(0.5f);
    // The negative gain is kept by the listener even though OpenAL keeps the earlier 0.5.
    listener.setMasterVolume(-1.0f);
    EXPECT_FLOAT_EQ(listener.getMasterVolume(), -1.0f);
    EXPECT_FLOAT_EQ(openALFloat(AL_GAIN), 0.5f) << "OpenAL kept its earlier gain";

    listener.setMetersPerUnit(2.0f);
    listener.setMetersPerUnit(0.0f);  // OpenAL wants more than zero
    // Unlike the gain, the rejected 0.0 does not show up here: the getter reports the 2.0 that
    // OpenAL still holds.
    EXPECT_FLOAT_EQ(listener.getMetersPerUnit(), 2.0f);
}

TEST_F(Listener, WithoutACurrentContextValuesAreStoredAndMetersPerUnitIsOne) {
    listener.setMetersPerUnit(2.5f);
    ASSERT_FLOAT_EQ(listener.getMetersPerUnit(), 2.5f);
    alcMakeContextCurrent(nullptr);
    // With no current context, getMetersPerUnit reports 1.0 rather than the 2.5 set a moment
    // earlier.
    EXPECT_FLOAT_EQ(listener.getMetersPerUnit(), 1.0f);
    listener.setPosition({7, 8, 9});
    listener.move({8, 8, 9});
    listener.setMasterVolume(0.25f);
    EXPECT_EQ(listener.getPosition(), cVector3(8, 8, 9));
    // move still derives velocity from the stored position without a context: (8,8,9) minus
    // (7,8,9) gives (1,0,0).
    EXPECT_EQ(listener.getVelocity(), cVector3(1, 0, 0));
    EXPECT_FLOAT_EQ(listener.getMasterVolume(), 0.25f);
}

}  // namespace
}  // namespace velvox
