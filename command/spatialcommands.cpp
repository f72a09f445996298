// Commands that place sounds and the listener in space, and set how distance
// and direction shape what is heard.
#include "command/commands.h"
#include "command/forwarding.h"

using namespace velvox;
using namespace velvox::command;

namespace {

// Cone angles are kept within 0 to 360 degrees; NaN passes unchanged.
float clampedConeAngle(float degrees) {
    // The upper bound is checked first, then the lower: 400 becomes 360, -15 becomes 0, and 90
    // passes as given.
    if (degrees > 360.0f) degrees = 360.0f;
    if (degrees < 0.0f) degrees = 0.0f;
    return degrees;
}

}  // namespace

VX_COMMAND void vxSetSoundPosition(int32_t n, float x, float y, float z) {
    // Each sound vector setter here differs only in the IAudioSource member pointer handed to
    // setSoundVector, which forwards the three components to sound n.
    setSoundVector(n, &IAudioSource::setPosition, x, y, z);
}
// There is one getter per axis because each returns a single int32_t; X, Y and Z pick the
// component of the vector that getPosition yields.
VX_COMMAND int32_t vxGetSoundPositionX(int32_t n) { return soundComponent(n, &IAudioSource::getPosition, X); }
VX_COMMAND int32_t vxGetSoundPositionY(int32_t n) { return soundComponent(n, &IAudioSource::getPosition, Y); }
VX_COMMAND int32_t vxGetSoundPositionZ(int32_t n) { return soundComponent(n, &IAudioSource::getPosition, Z); }
// Forwards to IAudioSource::move rather than setPosition, with the same three components.
VX_COMMAND void vxMoveSoundTo(int32_t n, float x, float y, float z) { setSoundVector(n, &IAudioSource::move, x, y, z); }

VX_COMMAND void vxSetSoundVelocity(int32_t n, float x, float y, float z) {
    setSoundVector(n, &IAudioSource::setVelocity, x, y, z);
}
VX_COMMAND int32_t vxGetSoundVelocityX(int32_t n) { return soundComponent(n, &IAudioSource::getVelocity, X); }
VX_COMMAND int32_t vxGetSoundVelocityY(int32_t n) { return soundComponent(n, &IAudioSource::getVelocity, Y); }
VX_COMMAND int32_t vxGetSoundVelocityZ(int32_t n) { return soundComponent(n, &IAudioSource::getVelocity, Z); }

// A sound's direction negates x as well as z.
VX_COMMAND void vxSetSoundDirection(int32_t n, float x, float y, float z) {
    // The axis table goes to this setter and to each of the three getters below, so a direction
    // reads back in the caller's axes; listener direction passes no table and takes the helper's
    // default.
    setSoundVector(n, &IAudioSource::setDirection, x, y, z, kSoundDirectionAxes);
}
VX_COMMAND int32_t vxGetSoundDirectionX(int32_t n) {
    return soundComponent(n, &IAudioSource::getDirection, X, kSoundDirectionAxes);
}
VX_COMMAND int32_t vxGetSoundDirectionY(int32_t n) {
    return soundComponent(n, &IAudioSource::getDirection, Y, kSoundDirectionAxes);
}
VX_COMMAND int32_t vxGetSoundDirectionZ(int32_t n) {
    return soundComponent(n, &IAudioSource::getDirection, Z, kSoundDirectionAxes);
}

VX_COMMAND void vxSetSoundStrength(int32_t n, float strength) {
    setSoundFloat(n, &IAudioSource::setStrength, strength);
}
// Float properties are read back as int32_t through soundFloat, the same return type as the vector
// getters.
VX_COMMAND int32_t vxGetSoundStrength(int32_t n) { return soundFloat(n, &IAudioSource::getStrength); }
VX_COMMAND void vxSetSoundMinDistance(int32_t n, float distance) {
    setSoundFloat(n, &IAudioSource::setMinDistance, distance);
}
VX_COMMAND int32_t vxGetSoundMinDistance(int32_t n) { return soundFloat(n, &IAudioSource::getMinDistance); }
VX_COMMAND void vxSetSoundMaxDistance(int32_t n, float distance) {
    setSoundFloat(n, &IAudioSource::setMaxDistance, distance);
}
VX_COMMAND int32_t vxGetSoundMaxDistance(int32_t n) { return soundFloat(n, &IAudioSource::getMaxDistance); }

VX_COMMAND void vxSetSoundInnerConeAngle(int32_t n, float degrees) {
    // Both cone angles are clamped before they are forwarded, so these commands only ever pass
    // angles from 0 to 360, NaN aside.
    setSoundFloat(n, &IAudioSource::setInnerConeAngle, clampedConeAngle(degrees));
}
VX_COMMAND int32_t vxGetSoundInnerConeAngle(int32_t n) { return soundFloat(n, &IAudioSource::getInnerConeAngle); }
VX_COMMAND void vxSetSoundOuterConeAngle(int32_t n, float degrees) {
    setSoundFloat(n, &IAudioSource::setOuterConeAngle, clampedConeAngle(degrees));
}
VX_COMMAND int32_t vxGetSoundOuterConeAngle(int32_t n) { return soundFloat(n, &IAudioSource::getOuterConeAngle); }
// The outer cone volume can be read here, but no command in this file sets it.
VX_COMMAND int32_t vxGetSoundOuterConeVolume(int32_t n) { return soundFloat(n, &IAudioSource::getOuterConeVolume); }

VX_COMMAND void vxSetListenerPosition(float x, float y, float z) {
    // Listener commands take no index and go through setListenerVector instead of a per-sound
    // helper.
    setListenerVector(&IListener::setPosition, x, y, z);
}
VX_COMMAND int32_t vxGetListenerPositionX() { return listenerComponent(&IListener::getPosition, X); }
VX_COMMAND int32_t vxGetListenerPositionY() { return listenerComponent(&IListener::getPosition, Y); }
VX_COMMAND int32_t vxGetListenerPositionZ() { return listenerComponent(&IListener::getPosition, Z); }
VX_COMMAND void vxMoveListenerTo(float x, float y, float z) { setListenerVector(&IListener::move, x, y, z); }
VX_COMMAND void vxSetListenerVelocity(float x, float y, float z) {
    setListenerVector(&IListener::setVelocity, x, y, z);
}
VX_COMMAND int32_t vxGetListenerVelocityX() { return listenerComponent(&IListener::getVelocity, X); }
VX_COMMAND int32_t vxGetListenerVelocityY() { return listenerComponent(&IListener::getVelocity, Y); }
VX_COMMAND int32_t vxGetListenerVelocityZ() { return listenerComponent(&IListener::getVelocity, Z); }
VX_COMMAND void vxSetListenerDirection(float x, float y, float z) {
    setListenerVector(&IListener::setDirection, x, y, z);
}
VX_COMMAND int32_t vxGetListenerDirectionX() { return listenerComponent(&IListener::getDirection, X); }
VX_COMMAND int32_t vxGetListenerDirectionY() { return listenerComponent(&IListener::getDirection, Y); }
VX_COMMAND int32_t vxGetListenerDirectionZ() { return listenerComponent(&IListener::getDirection, Z); }

VX_COMMAND void vxSetMasterVolume(float volume) {
    // When readyListener yields null, the volume is dropped without any error.
    if (IListener* listener = readyListener()) listener->setMasterVolume(volume);
}
VX_COMMAND int32_t vxGetMasterVolume() {
    IListener* listener = readyListener();
    // With no ready listener the getter still returns the value for 0.0f, so a caller cannot tell
    // a silent listener from a missing one.
    return floatBits(listener != nullptr ? listener->getMasterVolume() : 0.0f);
}
VX_COMMAND void vxSetMPU(float metersPerUnit) {
    if (IListener* listener = readyListener()) listener->setMetersPerUnit(metersPerUnit);
}
VX_COMMAND int32_t vxGetMPU() {
    IListener* listener = readyListener();
    // Falls back to 0.0f in the same way when no listener is ready.
    return floatBits(listener != nullptr ? listener->getMetersPerUnit() : 0.0f);
}

VX_COMMAND void vxSetDistanceModel(int32_t model) {
    // The model reaches the manager only once the device is ready; before that, the call has no
    // effect.
    if (deviceReady()) state.manager->setDistanceModel(model);
}
// Returns 0 while the device is not ready.
VX_COMMAND int32_t vxGetDistanceModel() { return deviceReady() ? state.manager->getDistanceModel() : 0; }
