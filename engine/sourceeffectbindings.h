#pragma once

#include <AL/al.h>

#include "velvox/ieffect.h"
#include "velvox/ifilter.h"

namespace velvox {

class cEffect;
class cFilter;

// What one sound feeds through EFX: its direct-path filter and its effect
// sends, each holding one reference, and what the sound's OpenAL source was
// last given of them.
//
// OpenAL copies: a filter's parameters reach a source when the source binds
// it, and a send carries whatever its filter held at that moment. So every
// filter and effect counts its changes, and the sound binds again only when
// a count differs from the one it bound. An update pass costs a compare per
// held object (an effect's count also takes the effect's uncontended lock)
// and makes no OpenAL call while nothing changed.
//
// The owning sound holds its own lock around every call. Reads of an effect
// or filter happen under that object's lock or through the reference held
// here. Lock order: sound, effect, filter, EFX table.
//
// Every operation that takes a source name binds on it when it is not 0 (the
// sound has a live OpenAL source), and only changes what is held otherwise.
class cSourceEffectBindings {
public:
    static constexpr unsigned int kSendCount = 4;

    cSourceEffectBindings() = default;
    // Gives back every reference; the OpenAL source must be gone by then.
    ~cSourceEffectBindings() { releaseAll(); }
    cSourceEffectBindings(const cSourceEffectBindings&) = delete;
    cSourceEffectBindings& operator=(const cSourceEffectBindings&) = delete;

    // Holds the filter (null for none) as the direct-path filter. The source
    // is bound to the new filter before the old one is let go.
    void setFilter(IFilter* filter, ALuint source);
    // Holds the effect (null for none) on the send. The send is bound to the
    // new effect, or unbound, before the old effect is let go: an effect
    // slot that a source still feeds cannot be deleted, and the effect's
    // last reference deletes its slot.
    void setEffect(unsigned int send, IEffect* effect, ALuint source);

    // Binds everything held, for a new OpenAL source.
    void bindAll(ALuint source);
    // Binds again whatever changed since it was last bound.
    void rebindIfChanged(ALuint source);

    // Gives back every reference without touching OpenAL; for a sound whose
    // source is already deleted.
    void releaseAll();

private:
    struct Bound {
        bool bound = false;
        unsigned long long changeCount = 0;
    };
    void bindFilter(ALuint source);
    void bindEffect(unsigned int send, ALuint source);
    bool filterChanged() const;
    bool effectChanged(unsigned int send) const;

    IFilter* filter = nullptr;
    cFilter* engineFilter = nullptr;  // filter, when it is one of the engine's
    Bound filterBound;
    IEffect* effects[kSendCount] = {};
    cEffect* engineEffects[kSendCount] = {};
    Bound effectBound[kSendCount];
};

}  // namespace velvox
