#pragma once

#include <cstdint>

#include "command/checks.h"
#include "command/hostvalues.h"

namespace velvox {
namespace command {

// Forwarding for the commands that pass one value to or from a numbered
// sound: the checks run first, and a failed check returns the default
// result (0, or the bits of 0.0) without touching the engine.

inline int32_t soundFlag(int32_t number, bool (IAudioSource::*query)()) {
    IAudioSource* sound = usedSound(number);
    return sound != nullptr && (sound->*query)() ? 1 : 0;
}

inline int32_t soundFloat(int32_t number, float (IAudioSource::*query)()) {
    IAudioSource* sound = usedSound(number);
    return floatBits(sound != nullptr ? (sound->*query)() : 0.0f);
}

template <class Value>
int32_t soundInteger(int32_t number, Value (IAudioSource::*query)(), int32_t fallback = 0) {
    IAudioSource* sound = usedSound(number);
    return sound != nullptr ? static_cast<int32_t>((sound->*query)()) : fallback;
}

inline void setSoundFloat(int32_t number, void (IAudioSource::*setter)(const float&), const float& value) {
    if (IAudioSource* sound = usedSound(number)) (sound->*setter)(value);
}

// Host coordinates reach the engine with some components negated, and the
// getters negate them again, so that a value read back is the value written.
struct AxisSigns {
    bool negateX, negateY, negateZ;
};
constexpr AxisSigns kWorldAxes{false, false, true};
constexpr AxisSigns kSoundDirectionAxes{true, false, true};

inline cVector3 toEngine(float x, float y, float z, AxisSigns signs) {
    return cVector3(signs.negateX ? -x : x, signs.negateY ? -y : y, signs.negateZ ? -z : z);
}

enum Axis { X, Y, Z };

inline float toHost(const cVector3& vector, Axis axis, AxisSigns signs) {
    switch (axis) {
        case X:
            return signs.negateX ? -vector.x : vector.x;
        case Y:
            return signs.negateY ? -vector.y : vector.y;
        default:
            return signs.negateZ ? -vector.z : vector.z;
    }
}

inline void setSoundVector(int32_t number, void (IAudioSource::*setter)(const cVector3&), float x, float y, float z,
                           AxisSigns signs = kWorldAxes) {
    if (IAudioSource* sound = usedSound(number)) (sound->*setter)(toEngine(x, y, z, signs));
}

inline int32_t soundComponent(int32_t number, cVector3 (IAudioSource::*getter)(), Axis axis,
                              AxisSigns signs = kWorldAxes) {
    IAudioSource* sound = usedSound(number);
    return floatBits(sound != nullptr ? toHost((sound->*getter)(), axis, signs) : 0.0f);
}

// The listener, when a playback device is initialized (error 1 otherwise).
inline IListener* readyListener() { return deviceReady() ? state.listener : nullptr; }

inline void setListenerVector(void (IListener::*setter)(const cVector3&), float x, float y, float z) {
    if (IListener* listener = readyListener()) (listener->*setter)(toEngine(x, y, z, kWorldAxes));
}

inline int32_t listenerComponent(cVector3 (IListener::*getter)(), Axis axis) {
    IListener* listener = readyListener();
    return floatBits(listener != nullptr ? toHost((listener->*getter)(), axis, kWorldAxes) : 0.0f);
}

}  // namespace command
}  // namespace velvox
