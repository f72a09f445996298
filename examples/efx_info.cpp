// Prints what the default output device offers of the OpenAL effects
// extension (EFX): its version, the number of auxiliary effect slots, and
// which effect and filter types it accepts. Plays nothing.
//
//   efx_info
//
// libvelvox.so exports only a fixed list of entry points and the manager,
// which will open the device and probe EFX itself, is not there yet; so this
// program links the engine's object library and uses its internal effects
// class (effects/audioeffects.h), opening the device and context the way the
// manager will.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <cstdio>

#include "effects/audioeffects.h"

namespace {

struct NamedEffectType {
    velvox::EffectType type;
    const char* name;
};

constexpr NamedEffectType kEffectTypes[] = {
    {velvox::EffectType::EAXReverb, "EAX reverb"},
    {velvox::EffectType::Reverb, "reverb"},
    {velvox::EffectType::Chorus, "chorus"},
    {velvox::EffectType::Distortion, "distortion"},
    {velvox::EffectType::Echo, "echo"},
    {velvox::EffectType::Flanger, "flanger"},
    {velvox::EffectType::FrequencyShifter, "frequency shifter"},
    {velvox::EffectType::VocalMorpher, "vocal morpher"},
    {velvox::EffectType::PitchShifter, "pitch shifter"},
    {velvox::EffectType::RingModulator, "ring modulator"},
    {velvox::EffectType::Autowah, "autowah"},
    {velvox::EffectType::Compressor, "compressor"},
    {velvox::EffectType::Equalizer, "equalizer"},
};

struct NamedFilterType {
    velvox::FilterType type;
    const char* name;
};

constexpr NamedFilterType kFilterTypes[] = {
    {velvox::FilterType::LowPass, "low-pass"},
    {velvox::FilterType::HighPass, "high-pass"},
    {velvox::FilterType::BandPass, "band-pass"},
};

const char* yesNo(bool value) { return value ? "yes" : "no"; }

// The default device with a current context that asks for four auxiliary
// sends per source, as the manager opens it.
class DefaultDevice {
public:
    DefaultDevice() {
        device = alcOpenDevice(nullptr);
        if (device == nullptr) return;
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 4, 0};
        context = alcCreateContext(device, attributes);
        if (context != nullptr && alcMakeContextCurrent(context) != ALC_TRUE) {
            alcDestroyContext(context);
            context = nullptr;
        }
    }
    ~DefaultDevice() {
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
    }
    DefaultDevice(const DefaultDevice&) = delete;
    DefaultDevice& operator=(const DefaultDevice&) = delete;

    bool isOpen() const { return context != nullptr; }
    ALCdevice* get() const { return device; }

private:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

}  // namespace

int main() {
    DefaultDevice device;
    if (!device.isOpen()) {
        std::fprintf(stderr, "efx_info: the default output device could not be opened\n");
        return 1;
    }
    std::printf("Device: %s\n", alcGetString(device.get(), ALC_DEVICE_SPECIFIER));

    velvox::cAudioEffects effects;
    velvox::EFXFunctions* efx = effects.getEFXInterface();
    bool supported = false;
    {
        velvox::cScopedLock lock(efx->mutex);
        supported = efx->loadEFXFunctions(device.get());
    }
    effects.checkEFXSupport();
    if (!supported) {
        std::printf("EFX: not supported\n");
        return 0;
    }

    ALCint major = 0;
    ALCint minor = 0;
    alcGetIntegerv(device.get(), ALC_EFX_MAJOR_VERSION, 1, &major);
    alcGetIntegerv(device.get(), ALC_EFX_MINOR_VERSION, 1, &minor);
    ALCint sends = 0;
    alcGetIntegerv(device.get(), ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    std::printf("EFX version: %d.%d\n", major, minor);
    std::printf("Auxiliary effect slots: %u\n", effects.getMaxEffectsSupported());
    std::printf("Auxiliary sends per source: %d\n", sends);

    std::printf("Effect types:\n");
    for (const NamedEffectType& effect : kEffectTypes) {
        std::printf("  %-18s %s\n", effect.name, yesNo(effects.isEffectSupported(effect.type)));
    }
    std::printf("Filter types:\n");
    for (const NamedFilterType& filter : kFilterTypes) {
        std::printf("  %-18s %s\n", filter.name, yesNo(effects.isFilterSupported(filter.type)));
    }
    return 0;
}
