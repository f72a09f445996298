#include "command/efxtables.h"

#include <algorithm>

#include "command/checks.h"

namespace velvox {
namespace command {

namespace {

// One numbered table: its entries, how many numbers it accepts, and how the
// effects object makes a new object for it.
template <class Object>
struct NumberedTable {
    Object** entries;
    int32_t size;
    Object* (IAudioEffects::*create)();
};

// Without any auxiliary slot (no EFX) the effect numbers keep the widest
// range a device can give, so that a make reaches the engine and is refused
// with error 18 rather than with a range error for every number.
NumberedTable<IEffect> effects() {
    const int32_t found = effectCount();
    return {state.effectTable, found > 0 ? found : kEffectTableSize, &IAudioEffects::createEffect};
}

NumberedTable<IFilter> filters() { return {state.filterTable, kFilterTableSize, &IAudioEffects::createFilter}; }

template <class Object>
bool numberInRange(const NumberedTable<Object>& table, int32_t number) {
    return (number >= 1 && number <= table.size) || fail(kSoundOutOfRange);
}

template <class Object>
Object* made(NumberedTable<Object> (*table)(), int32_t number) {
    if (!deviceReady()) return nullptr;
    const NumberedTable<Object> numbered = table();
    if (!numberInRange(numbered, number)) return nullptr;
    Object* object = numbered.entries[number - 1];
    if (object == nullptr) fail(kSoundNotInUse);
    return object;
}

template <class Object>
bool madeOrNone(NumberedTable<Object> (*table)(), int32_t number, Object** object) {
    *object = number == 0 ? nullptr : made(table, number);
    return number == 0 || *object != nullptr;
}

template <class Object>
void make(NumberedTable<Object> (*table)(), int32_t number) {
    if (!deviceReady()) return;
    const NumberedTable<Object> numbered = table();
    if (!numberInRange(numbered, number)) return;
    Object*& entry = numbered.entries[number - 1];
    if (entry != nullptr) {
        fail(kSoundInUse);
        return;
    }
    entry = state.effects != nullptr ? (state.effects->*numbered.create)() : nullptr;
    if (entry == nullptr) fail(kEffectNotMade);
}

template <class Object>
int32_t exists(NumberedTable<Object> (*table)(), int32_t number) {
    if (state.deviceInitialized != 1) return 0;
    const NumberedTable<Object> numbered = table();
    return number >= 1 && number <= numbered.size && numbered.entries[number - 1] != nullptr ? 1 : 0;
}

template <class Object, size_t Size>
void dropAll(Object* (&entries)[Size]) {
    for (Object*& entry : entries) {
        if (entry != nullptr) entry->drop();
        entry = nullptr;
    }
}

}  // namespace

int32_t effectCount() {
    if (state.effects == nullptr) return 0;
    return static_cast<int32_t>(std::min<unsigned int>(state.effects->getMaxEffectsSupported(), kEffectTableSize));
}

IEffect* madeEffect(int32_t number) { return made(effects, number); }
IFilter* madeFilter(int32_t number) { return made(filters, number); }

bool effectOrNone(int32_t number, IEffect** effect) { return madeOrNone(effects, number, effect); }
bool filterOrNone(int32_t number, IFilter** filter) { return madeOrNone(filters, number, filter); }

void makeEffect(int32_t number) { make(effects, number); }
void makeFilter(int32_t number) { make(filters, number); }

int32_t effectExists(int32_t number) { return exists(effects, number); }
int32_t filterExists(int32_t number) { return exists(filters, number); }

void releaseEffectsAndFilters() {
    // Effects first: an effect holds a reference to the filter on its send.
    dropAll(state.effectTable);
    dropAll(state.filterTable);
}

}  // namespace command
}  // namespace velvox
