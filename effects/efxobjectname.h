#pragma once

#include <AL/al.h>

#include "effects/alerror.h"
#include "effects/efxfunctions.h"

namespace velvox {

// Owns the name of one EFX object (an effect, a filter or an auxiliary
// effect slot) and deletes it through the table's matching entry point, so
// that no path leaves the object behind in OpenAL. Generate and Delete are
// the table fields of the object kind.
template <auto Generate, auto Delete>
class cEFXObjectName {
public:
    cEFXObjectName() = default;
    ~cEFXObjectName() { reset(); }
    cEFXObjectName(const cEFXObjectName&) = delete;
    cEFXObjectName& operator=(const cEFXObjectName&) = delete;

    // Makes a new object through the table, giving up any held one first.
    // Returns false, holding nothing, when OpenAL raised an error. The table
    // must be supported; the caller holds its mutex.
    bool generate(EFXFunctions* table) {
        reset();
        efx = table;
        ALuint generated = 0;
        if (!alCallsSucceed([&] { (efx->*Generate)(1, &generated); })) return false;
        name = generated;
        return true;
    }

    // Deletes the held object, if any. When the table can no longer be used
    // (loaded again for a device without EFX) the name is only forgotten.
    void reset() {
        if (name == 0) return;
        if (efx != nullptr && efx->supported) {
            cScopedLock lock(efx->mutex);
            (efx->*Delete)(1, &name);
        }
        name = 0;
    }

    ALuint get() const { return name; }

private:
    EFXFunctions* efx = nullptr;
    ALuint name = 0;
};

using cEffectObjectName = cEFXObjectName<&EFXFunctions::alGenEffects, &EFXFunctions::alDeleteEffects>;
using cFilterObjectName = cEFXObjectName<&EFXFunctions::alGenFilters, &EFXFunctions::alDeleteFilters>;
using cEffectSlotName =
    cEFXObjectName<&EFXFunctions::alGenAuxiliaryEffectSlots, &EFXFunctions::alDeleteAuxiliaryEffectSlots>;

}  // namespace velvox
