#pragma once

#include <ffi.h>

#include <cstdint>
#include <vector>

#include "commandtable.h"

namespace vxhost {

// One argument or result as it crosses the host boundary.
union NativeValue {
    int32_t l;       // L
    float f;         // F (an F result arrives as int32 bits and is stored here as the float)
    int64_t r;       // R
    const char* s;   // S argument
    char* string;    // S result
};

// A prepared libffi call interface for one command signature, following the
// host's calling convention on x86-64: L is int32_t, F is float, R is
// int64_t, S is a char pointer; an F result is an int32_t carrying the
// float's bits; an S result takes the host's previous string as a hidden
// first argument and returns a char pointer.
class NativeCall {
public:
    explicit NativeCall(const Signature& signature);
    NativeCall(const NativeCall&) = delete;
    NativeCall& operator=(const NativeCall&) = delete;

    // Calls `function` with `arguments` (one per argument letter, in order).
    // `previousString` is passed as the hidden argument of S results and
    // ignored otherwise.
    NativeValue invoke(void* function, const std::vector<NativeValue>& arguments, char* previousString) const;

private:
    Signature signature_;
    std::vector<ffi_type*> types_;
    ffi_cif cif_;
};

}  // namespace vxhost
