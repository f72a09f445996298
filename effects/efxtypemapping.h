#pragma once

#include <AL/al.h>

#include "velvox/efxtypes.h"

namespace velvox {

// The OpenAL effect type an engine effect type stands for; AL_EFFECT_NULL for
// values outside the enumeration.
ALenum toOpenALEffectType(EffectType type);

// The OpenAL filter type an engine filter type stands for; AL_FILTER_NULL for
// values outside the enumeration.
ALenum toOpenALFilterType(FilterType type);

}  // namespace velvox
