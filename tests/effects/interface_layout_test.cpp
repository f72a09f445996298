// Native callers reach the interfaces through their virtual tables, so the
// order of the operations is part of each interface. On this platform (the
// Itanium C++ ABI) a pointer to a virtual member function holds one plus the
// byte offset of its slot in the table; the virtual destructor fills the
// first two slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "velvox/iaudioeffects.h"
#include "velvox/ieffect.h"
#include "velvox/ifilter.h"
#include "velvox/ilistener.h"

namespace velvox {
namespace {

template <class MemberFunction>
long virtualSlot(MemberFunction function) {
    struct Representation {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    };
    static_assert(sizeof(MemberFunction) == sizeof(Representation), "Itanium member function pointer");
    Representation representation;
    std::memcpy(&representation, &function, sizeof(representation));
    if ((representation.pointer & 1) == 0) return -1;  // not virtual
    return static_cast<long>((representation.pointer - 1) / sizeof(void*));
}

static_assert(sizeof(EffectType) == 4 && sizeof(FilterType) == 4, "the type enumerations are 32-bit");

struct Operation {
    const char* name;
    long slot;
};
#define OPERATION(Interface, name) Operation{#name, virtualSlot(&Interface::name)}

void expectConsecutiveSlotsAfterTheDestructor(const std::vector<Operation>& operations) {
    long expected = 2;
    for (const Operation& operation : operations) EXPECT_EQ(operation.slot, expected++) << operation.name;
}

TEST(InterfaceLayout, AudioEffects) {
    expectConsecutiveSlotsAfterTheDestructor({
        OPERATION(IAudioEffects, createEffect),
        OPERATION(IAudioEffects, createFilter),
        OPERATION(IAudioEffects, getMaxEffectsSupported),
        OPERATION(IAudioEffects, isEffectSupported),
        OPERATION(IAudioEffects, isFilterSupported),
    });
}

TEST(InterfaceLayout, Effect) {
    expectConsecutiveSlotsAfterTheDestructor({
        OPERATION(IEffect, getType),
        OPERATION(IEffect, setType),
        OPERATION(IEffect, getEAXReverbParameters),
        OPERATION(IEffect, setEAXReverbParameters),
        OPERATION(IEffect, getReverbParameters),
        OPERATION(IEffect, setReverbParameters),
        OPERATION(IEffect, getChorusParameters),
        OPERATION(IEffect, setChorusParameters),
        OPERATION(IEffect, getDistortionParameters),
        OPERATION(IEffect, setDistortionParameters),
        OPERATION(IEffect, getEchoParameters),
        OPERATION(IEffect, setEchoParameters),
        OPERATION(IEffect, getFlangerParameters),
        OPERATION(IEffect, setFlangerParameters),
        OPERATION(IEffect, getFrequencyShiftParameters),
        OPERATION(IEffect, setFrequencyShiftParameters),
        OPERATION(IEffect, getVocalMorpherParameters),
        OPERATION(IEffect, setVocalMorpherParameters),
        OPERATION(IEffect, getPitchShifterParameters),
        OPERATION(IEffect, setPitchShifterParameters),
        OPERATION(IEffect, getRingModulatorParameters),
        OPERATION(IEffect, setRingModulatorParameters),
        OPERATION(IEffect, getAutowahParameters),
        OPERATION(IEffect, setAutowahParameters),
        OPERATION(IEffect, getCompressorParameters),
        OPERATION(IEffect, setCompressorParameters),
        OPERATION(IEffect, getEqualizerParameters),
        OPERATION(IEffect, setEqualizerParameters),
        OPERATION(IEffect, getMasterVolume),
        OPERATION(IEffect, setMasterVolume),
        OPERATION(IEffect, isSendAuto),
        OPERATION(IEffect, setSendAuto),
        OPERATION(IEffect, getFilter),
        OPERATION(IEffect, attachFilter),
        OPERATION(IEffect, removeFilter),
        OPERATION(IEffect, getLastUpdated),
        OPERATION(IEffect, isValid),
        OPERATION(IEffect, setEAXReverbPreset),
    });
}

TEST(InterfaceLayout, Filter) {
    expectConsecutiveSlotsAfterTheDestructor({
        OPERATION(IFilter, getType),
        OPERATION(IFilter, setType),
        OPERATION(IFilter, getVolume),
        OPERATION(IFilter, setVolume),
        OPERATION(IFilter, getLowFrequencyVolume),
        OPERATION(IFilter, setLowFrequencyVolume),
        OPERATION(IFilter, getHighFrequencyVolume),
        OPERATION(IFilter, setHighFrequencyVolume),
        OPERATION(IFilter, getLastUpdated),
        OPERATION(IFilter, isValid),
    });
}

TEST(InterfaceLayout, Listener) {
    expectConsecutiveSlotsAfterTheDestructor({
        OPERATION(IListener, setPosition),
        OPERATION(IListener, setDirection),
        OPERATION(IListener, setUpVector),
        OPERATION(IListener, setVelocity),
        OPERATION(IListener, setMasterVolume),
        OPERATION(IListener, move),
        OPERATION(IListener, getPosition),
        OPERATION(IListener, getDirection),
        OPERATION(IListener, getUpVector),
        OPERATION(IListener, getVelocity),
        OPERATION(IListener, getMasterVolume),
        OPERATION(IListener, setMetersPerUnit),
        OPERATION(IListener, getMetersPerUnit),
    });
}

}  // namespace
}  // namespace velvox
