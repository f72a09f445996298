// A small command library for testing vxhost itself: a command table with
// rows of every type letter, an overload pair, rows whose functions are not
// exported, and functions that report what arrived from the host (argument
// bits, 64-bit values, the previous strings handed back) or that break the
// host's string rules on purpose. The entry points print to stdout, so the
// expected output of every script shows when the host called them.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command/hostinterface.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" __attribute__((used, section(".velvox_commands"))) const char fakeCommandTable[] =
    "VELVOXCMD 1 2057\n"
    "10 FK RESET%0%fkReset\n"
    "11 FK SET%L%fkSetOne\n"
    "12 FK SET%LL%fkSetTwo\n"
    "13 FK LAST SET[%L%fkLastSet\n"
    "14 FK STORE%LF%fkStore\n"
    "15 FK STORED INTEGER[%L%fkStoredInteger\n"
    "16 FK STORED FLOAT[%F%fkStoredFloat\n"
    "17 FK FLOAT BITS[%LF%fkFloatBits\n"
    "18 FK BITS AS FLOAT[%FL%fkBitsAsFloat\n"
    "19 FK ECHO WIDE[%RR%fkEchoWide\n"
    "20 FK HIGH WORD[%LR%fkHighWord\n"
    "21 FK SUM BYTES[%LRR%fkSumBytes\n"
    "22 FK ECHO$[%SS%fkEcho\n"
    "23 FK DESCRIBE$[%SLFRSF%fkDescribe\n"
    "24 FK NOTHING$[%S%fkNothing\n"
    "25 FK STRINGS FREED[%L%fkStringsFreed\n"
    "26 FK WRONG PREVIOUS[%L%fkWrongPrevious\n"
    "27 FK MANY FLOATS$[%SFFFFFFFFFF%fkManyFloats\n"
    "28 FK MANY INTEGERS$[%SLRLRLRLR%fkManyIntegers\n"
    "29 FK COUNT DOWN FROM%L%fkCountDownFrom\n"
    "30 FK COUNTING DOWN[%L%fkCountingDown\n"
    "31 FK COUNTDOWN CALLS[%L%fkCountdownCalls\n"
    "32 FK MISSING%L%fkMissing\n"
    "33 FK MISSING VALUE[%FL%fkMissingValue\n"
    "34 FK HALF BOUND%L%fkHalfBound\n"
    "35 FK HALF BOUND%LL%fkHalfBoundTwo\n"
    "36 FK KEEP PREVIOUS$[%S%fkKeepPrevious\n"
    "37 FK FREE FOREIGN$[%S%fkFreeForeign\n"
    "38 FK LOSE STRING$[%S%fkLoseString\n"
    "39 FK CONFIG LINE$[%SL%fkConfigLine\n";

namespace {

HostStringService stringService = nullptr;
int32_t lastSet = 0;
int32_t storedInteger = 0;
float storedFloat = 0.0f;
int32_t stringsFreed = 0;
int32_t wrongPrevious = 0;
int32_t countdown = 0;
int32_t countdownCalls = 0;

int32_t bitsOf(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The last string one function returned, which the host must hand back as
// that function's previous string on its next call.
struct StringState {
    char* last = nullptr;
};

// Frees the previous string, as every string function must, and returns
// `text` (null for none) in a new string from the host's service.
char* produce(StringState& state, char* previous, const char* text) {
    if (previous != state.last) ++wrongPrevious;
    if (previous != nullptr) {
        stringService(&previous, 0);
        ++stringsFreed;
    }
    char* result = nullptr;
    if (text != nullptr) {
        stringService(&result, static_cast<uint32_t>(std::strlen(text) + 1));
        std::strcpy(result, text);
    }
    state.last = result;
    return result;
}

}  // namespace

__attribute__((visibility("default"))) void Constructor() { std::printf("fake: Constructor\n"); }

__attribute__((visibility("default"))) void ReceiveCoreDataPtr(void* coreData) {
    stringService = coreData != nullptr ? static_cast<HostCoreData*>(coreData)->stringService : nullptr;
    std::printf("fake: ReceiveCoreDataPtr %s\n", stringService != nullptr ? "with a string service" : "without a string service");
}

__attribute__((visibility("default"))) void Destructor() { std::printf("fake: Destructor\n"); }

FAKE_EXPORT void fkReset() {
    lastSet = storedInteger = stringsFreed = wrongPrevious = countdown = countdownCalls = 0;
    storedFloat = 0.0f;
}

FAKE_EXPORT void fkSetOne(int32_t a) { lastSet = 1000 + a; }
FAKE_EXPORT void fkSetTwo(int32_t a, int32_t b) { lastSet = 2000 + a * 10 + b; }
FAKE_EXPORT int32_t fkLastSet() { return lastSet; }

FAKE_EXPORT void fkStore(int32_t a, float b) {
    storedInteger = a;
    storedFloat = b;
}
FAKE_EXPORT int32_t fkStoredInteger() { return storedInteger; }
FAKE_EXPORT int32_t fkStoredFloat() { return bitsOf(storedFloat); }

FAKE_EXPORT int32_t fkFloatBits(float value) { return bitsOf(value); }
FAKE_EXPORT int32_t fkBitsAsFloat(int32_t bits) { return bits; }

FAKE_EXPORT int64_t fkEchoWide(int64_t value) { return value; }
FAKE_EXPORT int32_t fkHighWord(int64_t value) { return static_cast<int32_t>(static_cast<uint64_t>(value) >> 32); }

FAKE_EXPORT int32_t fkSumBytes(int64_t address, int64_t size) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(static_cast<uintptr_t>(address));
    int32_t sum = 0;
    for (int64_t i = 0; i < size; ++i) sum += bytes[i];
    return sum;
}

FAKE_EXPORT char* fkEcho(char* previous, const char* text) {
    static StringState state;
    return produce(state, previous, text);
}

FAKE_EXPORT char* fkDescribe(char* previous, int32_t a, float b, int64_t c, const char* d, float e) {
    static StringState state;
    char text[256];
    std::snprintf(text, sizeof text, "L=%d F=%g R=%" PRId64 " S=%s F=%g", a, static_cast<double>(b), c, d,
                  static_cast<double>(e));
    return produce(state, previous, text);
}

FAKE_EXPORT char* fkNothing(char* previous) {
    static StringState state;
    return produce(state, previous, nullptr);
}

FAKE_EXPORT int32_t fkStringsFreed() { return stringsFreed; }
FAKE_EXPORT int32_t fkWrongPrevious() { return wrongPrevious; }

FAKE_EXPORT char* fkManyFloats(char* previous, float a, float b, float c, float d, float e, float f, float g, float h,
                               float i, float j) {
    static StringState state;
    char text[256];
    std::snprintf(text, sizeof text, "%g %g %g %g %g %g %g %g %g %g", double(a), double(b), double(c), double(d),
                  double(e), double(f), double(g), double(h), double(i), double(j));
    return produce(state, previous, text);
}

FAKE_EXPORT char* fkManyIntegers(char* previous, int32_t a, int64_t b, int32_t c, int64_t d, int32_t e, int64_t f,
                                 int32_t g, int64_t h) {
    static StringState state;
    char text[256];
    std::snprintf(text, sizeof text, "%d %" PRId64 " %d %" PRId64 " %d %" PRId64 " %d %" PRId64, a, b, c, d, e, f, g, h);
    return produce(state, previous, text);
}

FAKE_EXPORT void fkCountDownFrom(int32_t start) {
    countdown = start;
    countdownCalls = 0;
}
FAKE_EXPORT int32_t fkCountingDown() {
    ++countdownCalls;
    return countdown > 0 ? countdown-- : 0;
}
FAKE_EXPORT int32_t fkCountdownCalls() { return countdownCalls; }

// fkMissing, fkMissingValue and fkHalfBoundTwo are deliberately not defined.
FAKE_EXPORT void fkHalfBound(int32_t a) { lastSet = 3000 + a; }

// Breaks the rules: hands the previous string back without freeing it.
FAKE_EXPORT char* fkKeepPrevious(char* previous) {
    if (previous != nullptr) return previous;
    char* result = nullptr;
    stringService(&result, 5);
    std::strcpy(result, "kept");
    return result;
}

// Breaks the rules: asks the service to free memory it never gave out.
FAKE_EXPORT char* fkFreeForeign(char* previous) {
    static char foreign[8] = "foreign";
    char* pointer = foreign;
    stringService(&pointer, 0);
    static StringState state;
    state.last = previous;
    return produce(state, previous, nullptr);
}

// Breaks the rules: allocates a string and returns another.
FAKE_EXPORT char* fkLoseString(char* previous) {
    char* lost = nullptr;
    stringService(&lost, 5);
    static StringState state;
    state.last = previous;
    return produce(state, previous, "kept");
}

// Line `number` of the file that ALSOFT_CONF names, or null.
FAKE_EXPORT char* fkConfigLine(char* previous, int32_t number) {
    static StringState state;
    std::string found;
    bool have = false;
    const char* path = std::getenv("ALSOFT_CONF");
    if (std::FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr) {
        char line[512];
        for (int32_t index = 1; std::fgets(line, sizeof line, file) != nullptr; ++index) {
            if (index == number) {
                found = line;
                if (!found.empty() && found.back() == '\n') found.pop_back();
                have = true;
                break;
            }
        }
        std::fclose(file);
    }
    return produce(state, previous, have ? found.c_str() : nullptr);
}
