#pragma once

namespace velvox {

// Base of every engine object whose lifetime is shared between the engine and
// its callers. The count starts at 1 and belongs to the creator. The count is
// a plain integer: callers serialise grab and drop on one object themselves.
class IRefCounted {
public:
    IRefCounted() : referenceCount(1) {}
    virtual ~IRefCounted() {}

    void grab() { ++referenceCount; }

    // Gives back one reference; deletes the object and returns true when none
    // is left. The caller must not touch the object after a true result.
    bool drop() {
        --referenceCount;
        if (referenceCount < 1) {
            delete this;
            return true;
        }
        return false;
    }

    int getReferenceCount() const { return referenceCount; }

private:
    int referenceCount;
};

}  // namespace velvox
