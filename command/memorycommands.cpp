// Commands that report the device's EAX-RAM: whether it has any, its size
// and free bytes, and the share used and free. A device without EAX-RAM
// reports 0 for every one; none records an error once a device is
// initialized (before that: error 1, result 0).
#include "command/commands.h"
#include "command/forwarding.h"

using namespace velvox;
using namespace velvox::command;

namespace {

// The manager, when a device is initialized and has EAX-RAM.
IAudioManager* eaxRAMManager() {
    return deviceReady() && state.manager->isEAXRAMSupported() ? state.manager : nullptr;
}

int64_t eaxRAMBytes(int (IAudioManager::*query)()) {
    IAudioManager* manager = eaxRAMManager();
    return manager != nullptr ? static_cast<int64_t>((manager->*query)()) : 0;
}

int32_t eaxRAMPercent(float (IAudioManager::*query)()) {
    IAudioManager* manager = eaxRAMManager();
    return floatBits(manager != nullptr ? (manager->*query)() : 0.0f);
}

}  // namespace

VX_COMMAND int32_t vxGetXRAMAvailable() { return eaxRAMManager() != nullptr ? 1 : 0; }
VX_COMMAND int64_t vxGetXRAMTotal() { return eaxRAMBytes(&IAudioManager::getEAXRAMSize); }
VX_COMMAND int64_t vxGetXRAMFree() { return eaxRAMBytes(&IAudioManager::getEAXRAMFree); }
VX_COMMAND int32_t vxGetXRAMPercentUsed() { return eaxRAMPercent(&IAudioManager::getEAXRAMUsedPercent); }
VX_COMMAND int32_t vxGetXRAMPercentFree() { return eaxRAMPercent(&IAudioManager::getEAXRAMFreePercent); }
