/*
 * Opens an OpenAL device for the tests, loads and probes an effects object's EFX table, and reads
 * back effect, filter and slot parameters through getters fetched with alGetProcAddress, apart
 * from the engine's own table. OpenALTestDevice owns the device and its context and releases them
 * in reverse order. loadAndProbeEFX runs the loading under the table's mutex and then the support
 * check. EFXReadBack fetches every getter once, in its constructor.
 */
#include "efxtestsupport.h"

namespace velvox_test {

OpenALTestDevice::OpenALTestDevice() {
    // A null name asks for the default device; if it fails to open, context stays null and isOpen
    // reports false.
    device = alcOpenDevice(nullptr);
    if (device == nullptr) return;
    // ALC attribute lists are key and value pairs ended by a zero, so this asks for four auxiliary
    // sends per source.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 4, 0};
    context = alcCreateContext(device, attributes);
    // A context that cannot be made current is destroyed and cleared, so isOpen reports false and
    // the destructor does not destroy it a second time.
    if (context != nullptr && alcMakeContextCurrent(context) != ALC_TRUE) {
        alcDestroyContext(context);
        context = nullptr;
    }
}

OpenALTestDevice::~OpenALTestDevice() {
    // Unsets the current context first, because ALC refuses to destroy a context that is still
    // current.
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) alcDestroyContext(context);
    // The device is closed only after its context is gone.
    if (device != nullptr) alcCloseDevice(device);
}

bool loadAndProbeEFX(velvox::cAudioEffects& effects, ALCdevice* device) {
    velvox::EFXFunctions* table = effects.getEFXInterface();
    bool loaded = false;
    {
        // The scope ends the lock before checkEFXSupport, so the probing runs without holding the
        // table's mutex.
        velvox::cScopedLock lock(table->mutex);
        loaded = table->loadEFXFunctions(device);
    }
    // The probe runs even when loading failed; the returned value reflects only the loading.
    effects.checkEFXSupport();
    return loaded;
}

namespace {
template <class Pointer>
Pointer fetch(const char* name) {
    // The untyped pointer from alGetProcAddress is cast to the requested function-pointer type.
    return reinterpret_cast<Pointer>(alGetProcAddress(name));
}
}  // namespace

EFXReadBack::EFXReadBack()
    : alGetEffecti(fetch<LPALGETEFFECTI>("alGetEffecti")),
      alGetEffectf(fetch<LPALGETEFFECTF>("alGetEffectf")),
      alGetEffectfv(fetch<LPALGETEFFECTFV>("alGetEffectfv")),
      alGetFilteri(fetch<LPALGETFILTERI>("alGetFilteri")),
      alGetFilterf(fetch<LPALGETFILTERF>("alGetFilterf")),
      alGetAuxiliaryEffectSloti(fetch<LPALGETAUXILIARYEFFECTSLOTI>("alGetAuxiliaryEffectSloti")),
      alGetAuxiliaryEffectSlotf(fetch<LPALGETAUXILIARYEFFECTSLOTF>("alGetAuxiliaryEffectSlotf")),
      alIsEffect(fetch<LPALISEFFECT>("alIsEffect")),
      alIsFilter(fetch<LPALISFILTER>("alIsFilter")),
      alIsAuxiliaryEffectSlot(fetch<LPALISAUXILIARYEFFECTSLOT>("alIsAuxiliaryEffectSlot")) {}

// Every getter starts from a value OpenAL never reports, so a read that
// OpenAL refused cannot pass for the expected value.
ALint EFXReadBack::effectInt(ALuint effect, ALenum parameter) const {
    ALint value = -12345;
    alGetEffecti(effect, parameter, &value);
    return value;
}

ALfloat EFXReadBack::effectFloat(ALuint effect, ALenum parameter) const {
    ALfloat value = -12345.0f;
    alGetEffectf(effect, parameter, &value);
    return value;
}

void EFXReadBack::effectVector(ALuint effect, ALenum parameter, ALfloat xyz[3]) const {
    xyz[0] = xyz[1] = xyz[2] = -12345.0f;
    alGetEffectfv(effect, parameter, xyz);
}

ALint EFXReadBack::filterInt(ALuint filter, ALenum parameter) const {
    ALint value = -12345;
    alGetFilteri(filter, parameter, &value);
    return value;
}

ALfloat EFXReadBack::filterFloat(ALuint filter, ALenum parameter) const {
    ALfloat value = -12345.0f;
    alGetFilterf(filter, parameter, &value);
    return value;
}

ALint EFXReadBack::slotInt(ALuint slot, ALenum parameter) const {
    ALint value = -12345;
    alGetAuxiliaryEffectSloti(slot, parameter, &value);
    return value;
}

ALfloat EFXReadBack::slotFloat(ALuint slot, ALenum parameter) const {
    ALfloat value = -12345.0f;
    alGetAuxiliaryEffectSlotf(slot, parameter, &value);
    return value;
}

}  // namespace velvox_test
