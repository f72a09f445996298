#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include "engine/mutex.h"

namespace velvox {

// The 33 EFX entry points with their published pointer types, in the order
// the table keeps them. One list drives the table's fields, the loading and
// any code that has to visit every entry point.
#define VELVOX_EFX_ENTRY_POINTS(X)                                 \
    X(LPALGENEFFECTS, alGenEffects)                                \
    X(LPALDELETEEFFECTS, alDeleteEffects)                          \
    X(LPALISEFFECT, alIsEffect)                                    \
    X(LPALEFFECTI, alEffecti)                                      \
    X(LPALEFFECTIV, alEffectiv)                                    \
    X(LPALEFFECTF, alEffectf)                                      \
    X(LPALEFFECTFV, alEffectfv)                                    \
    X(LPALGETEFFECTI, alGetEffecti)                                \
    X(LPALGETEFFECTIV, alGetEffectiv)                              \
    X(LPALGETEFFECTF, alGetEffectf)                                \
    X(LPALGETEFFECTFV, alGetEffectfv)                              \
    X(LPALGENFILTERS, alGenFilters)                                \
    X(LPALDELETEFILTERS, alDeleteFilters)                          \
    X(LPALISFILTER, alIsFilter)                                    \
    X(LPALFILTERI, alFilteri)                                      \
    X(LPALFILTERIV, alFilteriv)                                    \
    X(LPALFILTERF, alFilterf)                                      \
    X(LPALFILTERFV, alFilterfv)                                    \
    X(LPALGETFILTERI, alGetFilteri)                                \
    X(LPALGETFILTERIV, alGetFilteriv)                              \
    X(LPALGETFILTERF, alGetFilterf)                                \
    X(LPALGETFILTERFV, alGetFilterfv)                              \
    X(LPALGENAUXILIARYEFFECTSLOTS, alGenAuxiliaryEffectSlots)      \
    X(LPALDELETEAUXILIARYEFFECTSLOTS, alDeleteAuxiliaryEffectSlots) \
    X(LPALISAUXILIARYEFFECTSLOT, alIsAuxiliaryEffectSlot)          \
    X(LPALAUXILIARYEFFECTSLOTI, alAuxiliaryEffectSloti)            \
    X(LPALAUXILIARYEFFECTSLOTIV, alAuxiliaryEffectSlotiv)          \
    X(LPALAUXILIARYEFFECTSLOTF, alAuxiliaryEffectSlotf)            \
    X(LPALAUXILIARYEFFECTSLOTFV, alAuxiliaryEffectSlotfv)          \
    X(LPALGETAUXILIARYEFFECTSLOTI, alGetAuxiliaryEffectSloti)      \
    X(LPALGETAUXILIARYEFFECTSLOTIV, alGetAuxiliaryEffectSlotiv)    \
    X(LPALGETAUXILIARYEFFECTSLOTF, alGetAuxiliaryEffectSlotf)      \
    X(LPALGETAUXILIARYEFFECTSLOTFV, alGetAuxiliaryEffectSlotfv)

// The EFX entry points of the open device. OpenAL does not export them; they
// are fetched by name once a device is open. The effects object owns one
// table and every effect, filter and sound keeps a pointer to it. Every EFX
// call runs under the table's mutex, taken after the caller's own mutex and
// never held while another engine mutex is taken.
struct EFXFunctions {
#define VELVOX_EFX_DECLARE_ENTRY_POINT(type, name) type name = nullptr;
    VELVOX_EFX_ENTRY_POINTS(VELVOX_EFX_DECLARE_ENTRY_POINT)
#undef VELVOX_EFX_DECLARE_ENTRY_POINT

    cMutex mutex;
    // True once every entry point was found on a device that offers EFX.
    // Nothing may call through the table while it is false.
    bool supported = false;

    // Fetches every entry point for the device. Returns, and records in
    // supported, whether the device offers EFX and all 33 were found. Without
    // ALC_EXT_EFX nothing is fetched and the pointers keep their values; the
    // caller holds the mutex.
    bool loadEFXFunctions(ALCdevice* device);
};

}  // namespace velvox
