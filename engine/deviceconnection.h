#pragma once

#include <AL/alc.h>
#include <AL/alext.h>

namespace velvox {

// Whether an open output device still reaches its output. A device whose
// backend failed (its sound server went away, it was unplugged) reads 0 for
// ALC_CONNECTED (ALC_EXT_disconnect) from then on; OpenAL has stopped every
// source on it and plays nothing more. An implementation that does not know
// the query leaves the answer at connected.
inline bool isDeviceConnected(ALCdevice* device) {
    ALCint connected = ALC_TRUE;
    if (device != nullptr) alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

}  // namespace velvox
