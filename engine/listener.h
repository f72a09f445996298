#pragma once

#include <AL/alc.h>

#include <atomic>

#include "engine/mutex.h"
#include "velvox/ilistener.h"

namespace velvox {

// The listener of the manager's context. Lives inside the manager, so it is
// neither reference-counted nor a heap class. Its starting values equal
// OpenAL's listener defaults, so constructing it needs no OpenAL call. Values
// are stored before they are sent, and no OpenAL error is read: a value that
// OpenAL rejects stays stored.
class cListener : public IListener {
public:
    cListener() = default;
    ~cListener() override = default;
    cListener(const cListener&) = delete;
    cListener& operator=(const cListener&) = delete;

    void setPosition(const cVector3& newPosition) override;
    void setDirection(const cVector3& newDirection) override;
    void setUpVector(const cVector3& newUp) override;
    void setVelocity(const cVector3& newVelocity) override;
    void setMasterVolume(const float& volume) override;
    void move(const cVector3& newPosition) override;

    cVector3 getPosition() override { return position; }
    cVector3 getDirection() override { return direction; }
    cVector3 getUpVector() override { return up; }
    cVector3 getVelocity() override { return velocity; }
    float getMasterVolume() override { return masterVolume; }

    void setMetersPerUnit(const float& meters) override;
    float getMetersPerUnit() override;

    // The manager's context, which every listener operation makes current on
    // its thread; null while the manager has none.
    void useContext(ALCcontext* managerContext) { context = managerContext; }

private:
    void sendOrientation();

    std::atomic<ALCcontext*> context{nullptr};
    cMutex mutex;
    cVector3 position{0.0f, 0.0f, 0.0f};
    cVector3 direction{0.0f, 0.0f, -1.0f};
    cVector3 up{0.0f, 1.0f, 0.0f};
    cVector3 velocity{0.0f, 0.0f, 0.0f};
    float masterVolume = 1.0f;
};

}  // namespace velvox
