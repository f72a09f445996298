#pragma once

#include <cstdint>
#include <cstring>

namespace velvox {
namespace command {

// The 1-based position of a device name in a device list, as the host sees
// device indices: the last exact match wins, and a name that is not in the
// list gives 1. nameAt(j) gives the j-th (0-based) name of count.
template <class NameAt>
int32_t hostDeviceIndex(unsigned int count, NameAt nameAt, const char* name) {
    int32_t index = 0;
    for (unsigned int j = 0; j < count; ++j) {
        const char* candidate = nameAt(j);
        if (candidate != nullptr && name != nullptr && std::strcmp(candidate, name) == 0) {
            index = static_cast<int32_t>(j);
        }
    }
    return index + 1;
}

// The same for the manager's playback devices or the capture engine's
// devices, which both list names by index.
template <class DeviceLister>
int32_t hostDeviceIndex(DeviceLister* lister, const char* name) {
    return hostDeviceIndex(
        lister->getAvailableDeviceCount(), [lister](unsigned int j) { return lister->getAvailableDeviceName(j); },
        name);
}

}  // namespace command
}  // namespace velvox
