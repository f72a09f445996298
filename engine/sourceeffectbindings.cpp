#include "engine/sourceeffectbindings.h"

#include <AL/efx.h>

#include "effects/effect.h"
#include "effects/filter.h"

namespace velvox {

namespace {
void dropErrors() { alGetError(); }

// Grabs the new object first, so that setting the one already held never
// lets it die in between.
template <class Object>
Object* exchangeHeld(Object*& held, Object* replacement) {
    if (replacement != nullptr) replacement->grab();
    Object* previous = held;
    held = replacement;
    return previous;
}
}  // namespace

void cSourceEffectBindings::setFilter(IFilter* newFilter, ALuint source) {
    IFilter* previous = exchangeHeld(filter, newFilter);
    engineFilter = dynamic_cast<cFilter*>(newFilter);
    filterBound = {};
    if (source != 0) bindFilter(source);
    if (previous != nullptr) previous->drop();
}

void cSourceEffectBindings::setEffect(unsigned int send, IEffect* newEffect, ALuint source) {
    if (send >= kSendCount) return;
    IEffect* previous = exchangeHeld(effects[send], newEffect);
    engineEffects[send] = dynamic_cast<cEffect*>(newEffect);
    effectBound[send] = {};
    if (source != 0) bindEffect(send, source);
    if (previous != nullptr) previous->drop();
}

void cSourceEffectBindings::bindAll(ALuint source) {
    if (source == 0) return;
    bindFilter(source);
    for (unsigned int send = 0; send < kSendCount; ++send) {
        if (effects[send] != nullptr) bindEffect(send, source);
    }
}

void cSourceEffectBindings::rebindIfChanged(ALuint source) {
    if (source == 0) return;
    if (filterChanged()) bindFilter(source);
    for (unsigned int send = 0; send < kSendCount; ++send) {
        if (effectChanged(send)) bindEffect(send, source);
    }
}

void cSourceEffectBindings::releaseAll() {
    for (unsigned int send = 0; send < kSendCount; ++send) {
        IEffect* previous = exchangeHeld<IEffect>(effects[send], nullptr);
        engineEffects[send] = nullptr;
        effectBound[send] = {};
        if (previous != nullptr) previous->drop();
    }
    IFilter* previous = exchangeHeld<IFilter>(filter, nullptr);
    engineFilter = nullptr;
    filterBound = {};
    if (previous != nullptr) previous->drop();
}

// The counts are read through the references held here; an effect's count
// takes the effect's lock, which keeps its send filter alive meanwhile.
bool cSourceEffectBindings::filterChanged() const {
    return engineFilter != nullptr && (!filterBound.bound || engineFilter->getChangeCount() != filterBound.changeCount);
}

bool cSourceEffectBindings::effectChanged(unsigned int send) const {
    cEffect* effect = engineEffects[send];
    return effect != nullptr && (!effectBound[send].bound || effect->getChangeCount() != effectBound[send].changeCount);
}

// A filter that is not valid (or not the engine's) is bound as no filter.
void cSourceEffectBindings::bindFilter(ALuint source) {
    if (engineFilter == nullptr) {
        alSourcei(source, AL_DIRECT_FILTER, AL_FILTER_NULL);
    } else {
        engineFilter->useForBinding([&](ALuint name, bool valid, unsigned int changeCount) {
            alSourcei(source, AL_DIRECT_FILTER, valid ? static_cast<ALint>(name) : AL_FILTER_NULL);
            filterBound = {true, changeCount};
        });
    }
    dropErrors();
}

// An effect that is not valid (or not the engine's) leaves the send unbound.
void cSourceEffectBindings::bindEffect(unsigned int send, ALuint source) {
    const ALint sendIndex = static_cast<ALint>(send);
    if (engineEffects[send] == nullptr) {
        alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, sendIndex, AL_FILTER_NULL);
    } else {
        engineEffects[send]->useForBinding([&](ALuint slot, ALuint sendFilter, unsigned long long changeCount) {
            alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), sendIndex,
                       slot != 0 ? static_cast<ALint>(sendFilter) : AL_FILTER_NULL);
            effectBound[send] = {true, changeCount};
        });
    }
    dropErrors();
}

}  // namespace velvox
