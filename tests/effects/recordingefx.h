#pragma once

#include <AL/al.h>

#include <ostream>
#include <string>
#include <vector>

#include "effects/efxfunctions.h"

namespace velvox_test {

// One call made through a recording EFX table. Integer values are kept as
// floats; every integer the engine writes is small enough to stay exact.
struct EFXCall {
    std::string function;
    ALuint object;
    ALenum parameter;
    std::vector<float> values;

    bool operator==(const EFXCall& other) const {
        return function == other.function && object == other.object && parameter == other.parameter &&
               values == other.values;
    }
};
std::ostream& operator<<(std::ostream& out, const EFXCall& call);

// An EFX table whose entry points only record what they are asked, so that a
// test can see the exact order of the writes, which OpenAL's state cannot
// show, and the writes of a type OpenAL Soft does not offer (the vocal
// morpher). Generated names start at kFirstEffect, kFirstSlot and
// kFirstFilter. A call named in failNext makes OpenAL raise a real error
// (the engine reads errors with alGetError), so a current context is needed.
// One recording table may exist at a time.
class RecordingEFX {
public:
    static constexpr ALuint kFirstEffect = 100;
    static constexpr ALuint kFirstSlot = 200;
    static constexpr ALuint kFirstFilter = 300;

    RecordingEFX();
    ~RecordingEFX();
    RecordingEFX(const RecordingEFX&) = delete;
    RecordingEFX& operator=(const RecordingEFX&) = delete;

    velvox::EFXFunctions* table() { return &functions; }
    // The calls so far, and forgets them.
    std::vector<EFXCall> takeCalls();
    // The next call of this entry point raises an OpenAL error.
    void failNext(const std::string& function) { failing = function; }

    // Used by the recording entry points.
    static RecordingEFX& current();
    void record(EFXCall call);
    ALuint nextName(ALuint& counter) { return counter++; }

    ALuint effects = kFirstEffect;
    ALuint slots = kFirstSlot;
    ALuint filters = kFirstFilter;

private:
    velvox::EFXFunctions functions;
    std::vector<EFXCall> calls;
    std::string failing;
};

// Shorthands for expected calls.
EFXCall effecti(ALuint effect, ALenum parameter, int value);
EFXCall effectf(ALuint effect, ALenum parameter, float value);
EFXCall effectfv(ALuint effect, ALenum parameter, float x, float y, float z);

}  // namespace velvox_test
