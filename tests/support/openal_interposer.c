/*
 * Preloaded (LD_PRELOAD) into the tests that need an OpenAL OpenAL Soft
 * cannot be configured into: a device without ALC_EXT_EFX, an OpenAL without
 * capture (ALC_EXT_CAPTURE), or one that lacks a single EFX entry point.
 * Everything else is forwarded to the real library.
 *
 * VELVOX_TEST_HIDE, read on every call so that a test can change it:
 *   unset or empty   nothing is hidden
 *   "ALC_EXT_..."    alcIsExtensionPresent reports that extension missing
 *   an entry point   alGetProcAddress returns null for that name
 *
 * Every EFX entry point, whether reached through alGetProcAddress or linked
 * directly, is counted; velvoxTestEFXCallCount() tells how many calls were
 * made, so a test can prove that none was.
 */
#define _GNU_SOURCE
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

static unsigned long efxCallCount;

unsigned long velvoxTestEFXCallCount(void) { return efxCallCount; }

static const char* hiddenName(void) {
    const char* hidden = getenv("VELVOX_TEST_HIDE");
    return hidden != NULL && hidden[0] != '\0' ? hidden : NULL;
}

/* The real OpenAL function. A program that loads OpenAL itself with
 * dlopen(RTLD_LOCAL), as the host stand-in does through libvelvox.so, keeps
 * it out of the global scope that RTLD_NEXT searches: then it is asked for by
 * name. */
static void* realSymbol(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == NULL) {
        void* openal = dlopen("libopenal.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (openal != NULL) symbol = dlsym(openal, name);
    }
    return symbol;
}

ALCboolean alcIsExtensionPresent(ALCdevice* device, const ALCchar* name) {
    const char* hidden = hiddenName();
    if (hidden != NULL && name != NULL && strncmp(hidden, "ALC_EXT_", 8) == 0 && strcmp(name, hidden) == 0)
        return ALC_FALSE;
    ALCboolean (*real)(ALCdevice*, const ALCchar*) = (ALCboolean(*)(ALCdevice*, const ALCchar*))realSymbol(
        "alcIsExtensionPresent");
    return real(device, name);
}

/* A counting forwarder for one EFX entry point. */
#define COUNTED(result, name, parameters, arguments)                      \
    result AL_APIENTRY name parameters {                                  \
        ++efxCallCount;                                                   \
        result(AL_APIENTRY * real) parameters = (result(AL_APIENTRY*) parameters)realSymbol(#name); \
        return real arguments;                                            \
    }

#define GENERATE(name) COUNTED(void, name, (ALsizei n, ALuint* ids), (n, ids))
#define DELETE(name) COUNTED(void, name, (ALsizei n, const ALuint* ids), (n, ids))
#define IS(name) COUNTED(ALboolean, name, (ALuint id), (id))
#define SET(name, type) COUNTED(void, name, (ALuint id, ALenum parameter, type value), (id, parameter, value))

GENERATE(alGenEffects)
DELETE(alDeleteEffects)
IS(alIsEffect)
SET(alEffecti, ALint)
SET(alEffectiv, const ALint*)
SET(alEffectf, ALfloat)
SET(alEffectfv, const ALfloat*)
SET(alGetEffecti, ALint*)
SET(alGetEffectiv, ALint*)
SET(alGetEffectf, ALfloat*)
SET(alGetEffectfv, ALfloat*)
GENERATE(alGenFilters)
DELETE(alDeleteFilters)
IS(alIsFilter)
SET(alFilteri, ALint)
SET(alFilteriv, const ALint*)
SET(alFilterf, ALfloat)
SET(alFilterfv, const ALfloat*)
SET(alGetFilteri, ALint*)
SET(alGetFilteriv, ALint*)
SET(alGetFilterf, ALfloat*)
SET(alGetFilterfv, ALfloat*)
GENERATE(alGenAuxiliaryEffectSlots)
DELETE(alDeleteAuxiliaryEffectSlots)
IS(alIsAuxiliaryEffectSlot)
SET(alAuxiliaryEffectSloti, ALint)
SET(alAuxiliaryEffectSlotiv, const ALint*)
SET(alAuxiliaryEffectSlotf, ALfloat)
SET(alAuxiliaryEffectSlotfv, const ALfloat*)
SET(alGetAuxiliaryEffectSloti, ALint*)
SET(alGetAuxiliaryEffectSlotiv, ALint*)
SET(alGetAuxiliaryEffectSlotf, ALfloat*)
SET(alGetAuxiliaryEffectSlotfv, ALfloat*)

static const struct {
    const char* name;
    void* function;
} countedEntryPoints[] = {
#define ENTRY(name) {#name, (void*)name}
    ENTRY(alGenEffects),           ENTRY(alDeleteEffects),
    ENTRY(alIsEffect),             ENTRY(alEffecti),
    ENTRY(alEffectiv),             ENTRY(alEffectf),
    ENTRY(alEffectfv),             ENTRY(alGetEffecti),
    ENTRY(alGetEffectiv),          ENTRY(alGetEffectf),
    ENTRY(alGetEffectfv),          ENTRY(alGenFilters),
    ENTRY(alDeleteFilters),        ENTRY(alIsFilter),
    ENTRY(alFilteri),              ENTRY(alFilteriv),
    ENTRY(alFilterf),              ENTRY(alFilterfv),
    ENTRY(alGetFilteri),           ENTRY(alGetFilteriv),
    ENTRY(alGetFilterf),           ENTRY(alGetFilterfv),
    ENTRY(alGenAuxiliaryEffectSlots), ENTRY(alDeleteAuxiliaryEffectSlots),
    ENTRY(alIsAuxiliaryEffectSlot), ENTRY(alAuxiliaryEffectSloti),
    ENTRY(alAuxiliaryEffectSlotiv), ENTRY(alAuxiliaryEffectSlotf),
    ENTRY(alAuxiliaryEffectSlotfv), ENTRY(alGetAuxiliaryEffectSloti),
    ENTRY(alGetAuxiliaryEffectSlotiv), ENTRY(alGetAuxiliaryEffectSlotf),
    ENTRY(alGetAuxiliaryEffectSlotfv),
#undef ENTRY
};

void* alGetProcAddress(const ALchar* name) {
    const char* hidden = hiddenName();
    if (hidden != NULL && name != NULL && strcmp(hidden, name) == 0) return NULL;
    if (name != NULL) {
        for (size_t i = 0; i < sizeof(countedEntryPoints) / sizeof(countedEntryPoints[0]); ++i) {
            if (strcmp(countedEntryPoints[i].name, name) == 0) return countedEntryPoints[i].function;
        }
    }
    void* (*real)(const ALchar*) = (void* (*)(const ALchar*))realSymbol("alGetProcAddress");
    return real(name);
}
