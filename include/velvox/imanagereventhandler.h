#pragma once

namespace velvox {

// Receives manager events. The manager keeps a list of handlers but raises
// no events yet; the operations are placeholders for the six event kinds.
class IManagerEventHandler {
public:
    virtual void onInit() = 0;
    virtual void onUpdate() = 0;
    virtual void onRelease() = 0;
    virtual void onSourceCreate() = 0;
    virtual void onDecoderRegister() = 0;
    virtual void onDataSourceRegister() = 0;
};

}  // namespace velvox
