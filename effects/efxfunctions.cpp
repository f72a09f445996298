/*
 * Fetches the EFX entry points of an open device by name, expanding the shared entry-point list
 * once to fetch every pointer and once to check that all were found.
 */
#include "effects/efxfunctions.h"

namespace velvox {

bool EFXFunctions::loadEFXFunctions(ALCdevice* device) {
    // Cleared first, so a device without EFX leaves the table unusable even after an earlier
    // successful load.
    supported = false;
    if (alcIsExtensionPresent(device, "ALC_EXT_EFX") != ALC_TRUE) return false;

#define VELVOX_EFX_FETCH_ENTRY_POINT(type, name) name = reinterpret_cast<type>(alGetProcAddress(#name));
    VELVOX_EFX_ENTRY_POINTS(VELVOX_EFX_FETCH_ENTRY_POINT)
#undef VELVOX_EFX_FETCH_ENTRY_POINT

    // One missing entry point leaves EFX unusable for the whole engine.
    bool allFound = true;
#define VELVOX_EFX_CHECK_ENTRY_POINT(type, name) allFound = allFound && name != nullptr;
    VELVOX_EFX_ENTRY_POINTS(VELVOX_EFX_CHECK_ENTRY_POINT)
#undef VELVOX_EFX_CHECK_ENTRY_POINT

    supported = allFound;
    return supported;
}

}  // namespace velvox
