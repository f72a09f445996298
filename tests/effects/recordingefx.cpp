/*
 * Provides a fake EFX function table that records each call instead of reaching OpenAL, plus
 * helpers that build the calls a test expects to see. Construction makes the recorder the single
 * active one and fills every entry point with a captureless lambda that finds the active recorder
 * through a file-level pointer. Generate calls hand out names from a counter kept per kind of
 * object, and setters store their value as a float so recorded and expected calls compare alike. A
 * test can name one function in failing to make its next recorded call raise an OpenAL error;
 * takeCalls then returns the calls gathered since the last take.
 */
#include "recordingefx.h"

#include <utility>

namespace velvox_test {

namespace {

// The lambdas capture nothing, so they reach the recorder through this pointer; it is set by the
// constructor and cleared by the destructor.
RecordingEFX* active = nullptr;

// Names come from the counter of the kind passed in. The record keeps only the first name, or 0
// when the count is 0, and stores the count as its one value; a request for two effects records
// names[0] with the value 2.
void generate(const char* function, ALuint& counter, ALsizei count, ALuint* names) {
    RecordingEFX& recorder = RecordingEFX::current();
    for (ALsizei i = 0; i < count; ++i) names[i] = recorder.nextName(counter);
    recorder.record({function, count > 0 ? names[0] : 0, 0, {static_cast<float>(count)}});
}

// Like generate, only the first name and the count are kept, so deleting several objects at once
// shows up as one record.
void remove(const char* function, ALsizei count, const ALuint* names) {
    RecordingEFX::current().record({function, count > 0 ? names[0] : 0, 0, {static_cast<float>(count)}});
}

void setInt(const char* function, ALuint object, ALenum parameter, ALint value) {
    // The integer is stored as a float so that every recorded value is compared the same way.
    RecordingEFX::current().record({function, object, parameter, {static_cast<float>(value)}});
}

void setFloat(const char* function, ALuint object, ALenum parameter, ALfloat value) {
    RecordingEFX::current().record({function, object, parameter, {value}});
}

// Entry points the engine never calls are recorded by name only.
template <class... Arguments>
void other(const char* function, ALuint object, Arguments...) {
    // Parameters and pointers beyond the object are accepted and dropped, so the record has
    // parameter 0 and no values, and getters leave their outputs untouched.
    RecordingEFX::current().record({function, object, 0, {}});
}

}  // namespace

// The pointer is set before any entry point is filled, and the lambdas only look it up when
// called, so calls made after construction always find this recorder.
RecordingEFX::RecordingEFX() {
    active = this;
    velvox::EFXFunctions& f = functions;
    // Effects, filters and slots each use their own counter, so their names are numbered
    // independently.
    f.alGenEffects = [](ALsizei n, ALuint* names) { generate("alGenEffects", current().effects, n, names); };
    f.alDeleteEffects = [](ALsizei n, const ALuint* names) { remove("alDeleteEffects", n, names); };
    // The comma operator records the call first and then returns AL_TRUE, so every object reports
    // as valid.
    f.alIsEffect = [](ALuint effect) -> ALboolean { return other("alIsEffect", effect), AL_TRUE; };
    f.alEffecti = [](ALuint effect, ALenum parameter, ALint value) { setInt("alEffecti", effect, parameter, value); };
    f.alEffectiv = [](ALuint effect, ALenum parameter, const ALint* values) { other("alEffectiv", effect, parameter, values); };
    f.alEffectf = [](ALuint effect, ALenum parameter, ALfloat value) { setFloat("alEffectf", effect, parameter, value); };
    f.alEffectfv = [](ALuint effect, ALenum parameter, const ALfloat* values) {
        // Exactly three floats are read, so the recorded call always holds three values, matching
        // what effectfv below builds.
        current().record({"alEffectfv", effect, parameter, {values[0], values[1], values[2]}});
    };
    f.alGetEffecti = [](ALuint effect, ALenum parameter, ALint* value) { other("alGetEffecti", effect, parameter, value); };
    f.alGetEffectiv = [](ALuint effect, ALenum parameter, ALint* value) { other("alGetEffectiv", effect, parameter, value); };
    f.alGetEffectf = [](ALuint effect, ALenum parameter, ALfloat* value) { other("alGetEffectf", effect, parameter, value); };
    f.alGetEffectfv = [](ALuint effect, ALenum parameter, ALfloat* value) { other("alGetEffectfv", effect, parameter, value); };
    f.alGenFilters = [](ALsizei n, ALuint* names) { generate("alGenFilters", current().filters, n, names); };
    f.alDeleteFilters = [](ALsizei n, const ALuint* names) { remove("alDeleteFilters", n, names); };
    f.alIsFilter = [](ALuint filter) -> ALboolean { return other("alIsFilter", filter), AL_TRUE; };
    f.alFilteri = [](ALuint filter, ALenum parameter, ALint value) { setInt("alFilteri", filter, parameter, value); };
    f.alFilteriv = [](ALuint filter, ALenum parameter, const ALint* values) { other("alFilteriv", filter, parameter, values); };
    f.alFilterf = [](ALuint filter, ALenum parameter, ALfloat value) { setFloat("alFilterf", filter, parameter, value); };
    f.alFilterfv = [](ALuint filter, ALenum parameter, const ALfloat* values) { other("alFilterfv", filter, parameter, values); };
    f.alGetFilteri = [](ALuint filter, ALenum parameter, ALint* value) { other("alGetFilteri", filter, parameter, value); };
    f.alGetFilteriv = [](ALuint filter, ALenum parameter, ALint* value) { other("alGetFilteriv", filter, parameter, value); };
    f.alGetFilterf = [](ALuint filter, ALenum parameter, ALfloat* value) { other("alGetFilterf", filter, parameter, value); };
    f.alGetFilterfv = [](ALuint filter, ALenum parameter, ALfloat* value) { other("alGetFilterfv", filter, parameter, value); };
    f.alGenAuxiliaryEffectSlots = [](ALsizei n, ALuint* names) {
        generate("alGenAuxiliaryEffectSlots", current().slots, n, names);
    };
    f.alDeleteAuxiliaryEffectSlots = [](ALsizei n, const ALuint* names) {
        remove("alDeleteAuxiliaryEffectSlots", n, names);
    };
    f.alIsAuxiliaryEffectSlot = [](ALuint slot) -> ALboolean { return other("alIsAuxiliaryEffectSlot", slot), AL_TRUE; };
    f.alAuxiliaryEffectSloti = [](ALuint slot, ALenum parameter, ALint value) {
        setInt("alAuxiliaryEffectSloti", slot, parameter, value);
    };
    f.alAuxiliaryEffectSlotiv = [](ALuint slot, ALenum parameter, const ALint* values) {
        other("alAuxiliaryEffectSlotiv", slot, parameter, values);
    };
    f.alAuxiliaryEffectSlotf = [](ALuint slot, ALenum parameter, ALfloat value) {
        setFloat("alAuxiliaryEffectSlotf", slot, parameter, value);
    };
    f.alAuxiliaryEffectSlotfv = [](ALuint slot, ALenum parameter, const ALfloat* values) {
        other("alAuxiliaryEffectSlotfv", slot, parameter, values);
    };
    f.alGetAuxiliaryEffectSloti = [](ALuint slot, ALenum parameter, ALint* value) {
        other("alGetAuxiliaryEffectSloti", slot, parameter, value);
    };
    f.alGetAuxiliaryEffectSlotiv = [](ALuint slot, ALenum parameter, ALint* value) {
        other("alGetAuxiliaryEffectSlotiv", slot, parameter, value);
    };
    f.alGetAuxiliaryEffectSlotf = [](ALuint slot, ALenum parameter, ALfloat* value) {
        other("alGetAuxiliaryEffectSlotf", slot, parameter, value);
    };
    f.alGetAuxiliaryEffectSlotfv = [](ALuint slot, ALenum parameter, ALfloat* value) {
        other("alGetAuxiliaryEffectSlotfv", slot, parameter, value);
    };
    // Marks the table as loaded, so the engine uses these entry points as if EFX were present.
    f.supported = true;
}

RecordingEFX::~RecordingEFX() { active = nullptr; }

// Valid only while a RecordingEFX exists, since it dereferences the active pointer.
RecordingEFX& RecordingEFX::current() { return *active; }

void RecordingEFX::record(EFXCall call) {
    // failing is cleared on its first match, so only one call fails; later calls with the same
    // name are recorded normally.
    if (!failing.empty() && call.function == failing) {
        failing.clear();
        alEnable(0);  // OpenAL answers AL_INVALID_VALUE, which the engine reads as this call's failure
    }
    // The failing call is still recorded, after the error has been raised.
    calls.push_back(std::move(call));
}

// Each take empties the list, so a test sees only the calls made since its previous take.
std::vector<EFXCall> RecordingEFX::takeCalls() { return std::exchange(calls, {}); }

std::ostream& operator<<(std::ostream& out, const EFXCall& call) {
    // The parameter is printed in hex and the stream is set back to decimal for the values;
    // alEffectf on object 1 with parameter 1 and value 0.5 prints as alEffectf(1, 0x1, 0.5).
    out << call.function << "(" << call.object << ", 0x" << std::hex << call.parameter << std::dec;
    for (float value : call.values) out << ", " << value;
    return out << ")";
}

EFXCall effecti(ALuint effect, ALenum parameter, int value) {
    // The int is converted to float exactly as setInt does, so this expected call compares equal
    // to a recorded alEffecti.
    return {"alEffecti", effect, parameter, {static_cast<float>(value)}};
}

EFXCall effectf(ALuint effect, ALenum parameter, float value) { return {"alEffectf", effect, parameter, {value}}; }

// The three components are kept in the same order the alEffectfv lambda records values[0] to
// values[2].
EFXCall effectfv(ALuint effect, ALenum parameter, float x, float y, float z) {
    return {"alEffectfv", effect, parameter, {x, y, z}};
}

}  // namespace velvox_test
