// The effect, filter and listener interfaces keep their operations in order.
#include "support/interfacelayout.h"

#include "velvox/iaudioeffects.h"
#include "velvox/ieffect.h"
#include "velvox/ifilter.h"
#include "velvox/ilistener.h"

namespace velvox {
namespace {

// Runs only the compiler check below and four tests, one each for the audio-effects, effect,
// filter and listener interfaces. Each test hands that interface's operations, in the order
// listed, to expectConsecutiveSlotsAfterTheDestructor. So any reordering, insertion or removal of
// an operation in one of the headers must be matched in its list here, or that test fails. The
// static assertion fails the build instead if either type enumeration changes size.
static_assert(sizeof(EffectType) == 4 && sizeof(FilterType) == 4, "the type enumerations are 32-bit");

using velvox_test::expectConsecutiveSlotsAfterTheDestructor;
// A shorter name for VX_OPERATION, used only inside the lists below, so that each entry stays on
// one line.
#define OPERATION VX_OPERATION

// The list order is the sequence the check requires, so a new operation goes at the matching
// position, not just at the end.
TEST(InterfaceLayout, AudioEffects) {
    expectConsecutiveSlotsAfterTheDestructor({
        OPERATION(IAudioEffects, createEffect),
        OPERATION(IAudioEffects, createFilter),
        OPERATION(IAudioEffects, getMaxEffectsSupported),
        OPERATION(IAudioEffects, isEffectSupported),
        OPERATION(IAudioEffects, isFilterSupported),
    });
}

// Each effect kind has its getter directly before its setter; setEAXReverbPreset comes last, after
// isValid, not next to the other EAX reverb pair.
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

// Like the effect list, getLastUpdated and isValid close the list after the paired getters and
// setters.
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

// Unlike the other lists, all the setters and move come before the getters, and the
// meters-per-unit pair is last.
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
