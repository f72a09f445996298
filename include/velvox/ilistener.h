#pragma once

#include "velvox/vector3.h"

namespace velvox {

// The point from which the manager's OpenAL context hears. Setters store the
// value and send it to the current context at once; getters return the stored
// copy (meters per unit excepted, which is always asked of OpenAL). The order
// of the operations is part of the interface: native callers rely on it.
class IListener {
public:
    virtual ~IListener() {}

    virtual void setPosition(const cVector3& position) = 0;
    // Direction and up vector are sent together as the orientation, unchanged
    // (not normalised).
    virtual void setDirection(const cVector3& direction) = 0;
    virtual void setUpVector(const cVector3& up) = 0;
    virtual void setVelocity(const cVector3& velocity) = 0;
    virtual void setMasterVolume(const float& volume) = 0;
    // Moves to the position and sets the velocity to the displacement since
    // the last position (units per call: call it once per frame).
    virtual void move(const cVector3& position) = 0;

    virtual cVector3 getPosition() = 0;
    virtual cVector3 getDirection() = 0;
    virtual cVector3 getUpVector() = 0;
    virtual cVector3 getVelocity() = 0;
    virtual float getMasterVolume() = 0;

    virtual void setMetersPerUnit(const float& meters) = 0;
    // 1.0 when OpenAL does not answer.
    virtual float getMetersPerUnit() = 0;
};

}  // namespace velvox
