#include "engine/listener.h"

#include <AL/al.h>
#include <AL/efx.h>

#include "engine/contextscope.h"

namespace velvox {

void cListener::setPosition(const cVector3& newPosition) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    position = newPosition;
    alListener3f(AL_POSITION, position.x, position.y, position.z);
}

void cListener::setDirection(const cVector3& newDirection) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    direction = newDirection;
    sendOrientation();
}

void cListener::setUpVector(const cVector3& newUp) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    up = newUp;
    sendOrientation();
}

void cListener::setVelocity(const cVector3& newVelocity) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    velocity = newVelocity;
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

void cListener::setMasterVolume(const float& volume) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    masterVolume = volume;
    alListenerf(AL_GAIN, masterVolume);
}

void cListener::move(const cVector3& newPosition) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    // The displacement since the last position, not divided by any time:
    // called once per frame it gives OpenAL a velocity in units per frame for
    // the Doppler shift.
    velocity = newPosition - position;
    position = newPosition;
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

void cListener::setMetersPerUnit(const float& meters) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    alListenerf(AL_METERS_PER_UNIT, meters);
}

float cListener::getMetersPerUnit() {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    // OpenAL leaves the value untouched when it rejects the query (no current
    // context, or no EFX), so the neutral scale is the answer then.
    ALfloat meters = 1.0f;
    alGetListenerf(AL_METERS_PER_UNIT, &meters);
    return meters;
}

void cListener::sendOrientation() {
    // Direction first, then up, as OpenAL expects; sent as stored, neither
    // normalised nor made perpendicular.
    const ALfloat orientation[6] = {direction.x, direction.y, direction.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace velvox
