#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "command/efxtables.h"
#include "command/hostvalues.h"

namespace velvox {
namespace command {

// Forwarding for the commands that set or read one parameter of a numbered
// effect. The checks of madeEffect run first; a failed check returns the
// default result (0, or the bits of 0.0) without touching the engine. A
// setter copies the effect's stored group, changes the one field and hands
// the group back, which the engine stores and writes to OpenAL; values go
// as they are, and a getter returns what the engine stores.

// One parameter group of IEffect: its getter and setter.
template <class Parameters, const Parameters& (IEffect::*Get)(), void (IEffect::*Set)(const Parameters&)>
struct EffectGroup {
    using Group = Parameters;
    static const Group& read(IEffect* effect) { return (effect->*Get)(); }
    static void write(IEffect* effect, const Group& group) { (effect->*Set)(group); }
};

using EAXReverbGroup =
    EffectGroup<EAXReverbParameters, &IEffect::getEAXReverbParameters, &IEffect::setEAXReverbParameters>;
using ReverbGroup = EffectGroup<ReverbParameters, &IEffect::getReverbParameters, &IEffect::setReverbParameters>;
using ChorusGroup = EffectGroup<ChorusParameters, &IEffect::getChorusParameters, &IEffect::setChorusParameters>;
using DistortionGroup =
    EffectGroup<DistortionParameters, &IEffect::getDistortionParameters, &IEffect::setDistortionParameters>;
using EchoGroup = EffectGroup<EchoParameters, &IEffect::getEchoParameters, &IEffect::setEchoParameters>;
using FlangerGroup = EffectGroup<FlangerParameters, &IEffect::getFlangerParameters, &IEffect::setFlangerParameters>;
using FrequencyShiftGroup = EffectGroup<FrequencyShiftParameters, &IEffect::getFrequencyShiftParameters,
                                        &IEffect::setFrequencyShiftParameters>;
using VocalMorpherGroup =
    EffectGroup<VocalMorpherParameters, &IEffect::getVocalMorpherParameters, &IEffect::setVocalMorpherParameters>;

template <class Group, class Field>
void setEffectParameter(int32_t number, Field Group::Group::*field, const Field& value) {
    IEffect* effect = madeEffect(number);
    if (effect == nullptr) return;
    typename Group::Group parameters = Group::read(effect);
    parameters.*field = value;
    Group::write(effect, parameters);
}

// The field of a made effect, or the field's zero after a failed check.
template <class Group, class Field>
Field effectParameter(int32_t number, Field Group::Group::*field) {
    IEffect* effect = madeEffect(number);
    return effect != nullptr ? Group::read(effect).*field : Field{};
}

template <class Group>
int32_t effectFloat(int32_t number, float Group::Group::*field) {
    return floatBits(effectParameter<Group>(number, field));
}

// Integer and yes/no parameters cross as L values; yes/no ones read back as
// 1 or 0, and any non-zero value sets them.
template <class Group, class Field>
int32_t effectInteger(int32_t number, Field Group::Group::*field) {
    return static_cast<int32_t>(effectParameter<Group>(number, field));
}

template <class Group>
void setEffectFlag(int32_t number, bool Group::Group::*field, int32_t value) {
    setEffectParameter<Group>(number, field, value != 0);
}

// Integer parameters that a row passes as F (the flanger's phase, the
// frequency shifter's directions) are rounded to the nearest integer, halves
// away from zero; values past the integer range are held at its ends and
// NaN counts as 0.
inline int roundedInteger(float value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(std::lround(value));
}

template <class Group>
void setEffectRounded(int32_t number, int Group::Group::*field, float value) {
    setEffectParameter<Group>(number, field, roundedInteger(value));
}

template <class Group>
int32_t effectRounded(int32_t number, int Group::Group::*field) {
    return floatBits(static_cast<float>(effectParameter<Group>(number, field)));
}

}  // namespace command
}  // namespace velvox
