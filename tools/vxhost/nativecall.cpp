/*
 * Turns a command signature's type letters into libffi types once, in the constructor, and then
 * makes calls through that prepared interface. The constructor fills types_ and cif_, and invoke
 * reads both. cif_ refers to the array inside types_, which is one reason copying is disabled.
 * invoke copies the arguments into local storage, passes libffi a pointer to each one, and
 * converts the widened raw result back into the NativeValue member that matches the result letter.
 */
#include "nativecall.h"

#include <cstring>
#include <stdexcept>

namespace vxhost {
namespace {

// Any letter other than L, F, R and S is a logic_error, not a script error.
ffi_type* argumentType(char letter) {
    switch (letter) {
        case 'L': return &ffi_type_sint32;
        case 'F': return &ffi_type_float;
        case 'R': return &ffi_type_sint64;
        case 'S': return &ffi_type_pointer;
    }
    throw std::logic_error("unknown type letter");
}

// With no result the call is void. Every other result letter gets a libffi return type here.
ffi_type* resultType(const Signature& signature) {
    if (!signature.returns) return &ffi_type_void;
    switch (signature.result) {
        case 'L':
        case 'F': return &ffi_type_sint32;  // an F result is the float's bits in an int32_t
        case 'R': return &ffi_type_sint64;
        case 'S': return &ffi_type_pointer;
    }
    throw std::logic_error("unknown type letter");
}

}  // namespace

NativeCall::NativeCall(const Signature& signature) : signature_(signature) {
    // For an S result, the hidden previous-string pointer comes first, so types_ has one more
    // entry than the argument letters.
    if (signature.returns && signature.result == 'S') types_.push_back(&ffi_type_pointer);
    for (char letter : signature.arguments) types_.push_back(argumentType(letter));
    if (ffi_prep_cif(&cif_, FFI_DEFAULT_ABI, static_cast<unsigned>(types_.size()), resultType(signature),
                     types_.data()) != FFI_OK) {
        throw std::runtime_error("libffi cannot prepare a call interface");
    }
}

NativeValue NativeCall::invoke(void* function, const std::vector<NativeValue>& arguments, char* previousString) const {
    // The argument count must match the letters exactly, because libffi reads one pointer per
    // prepared type.
    if (arguments.size() != signature_.arguments.size()) throw std::logic_error("wrong number of native arguments");

    // libffi takes a pointer to each argument's storage.
    std::vector<NativeValue> storage = arguments;
    std::vector<void*> pointers;
    pointers.reserve(types_.size());
    // Points at the parameter itself, which lives until this call returns.
    if (signature_.returns && signature_.result == 'S') pointers.push_back(&previousString);
    // storage is never resized after this loop, so these pointers stay valid through ffi_call.
    for (NativeValue& value : storage) pointers.push_back(&value);

    // Integer results narrower than a register come back widened to ffi_arg.
    ffi_arg raw = 0;
    // ffi_call takes a non-const cif, while this method is const.
    ffi_call(const_cast<ffi_cif*>(&cif_), FFI_FN(function), &raw, pointers.data());

    NativeValue result;
    // Writing all 8 bytes first means a void call returns 0, and the narrower members leave no
    // stale bytes behind them.
    result.r = 0;
    if (!signature_.returns) return result;
    switch (signature_.result) {
        // Keeps the low 32 bits of the widened value, so a returned -1 comes back as -1.
        case 'L': result.l = static_cast<int32_t>(raw); break;
        case 'F': {
            // The low 32 bits are the float's bit pattern. For example, the bits 0x3F800000 become
            // 1.0f.
            uint32_t bits = static_cast<uint32_t>(raw);
            std::memcpy(&result.f, &bits, sizeof bits);
            break;
        }
        case 'R': result.r = static_cast<int64_t>(raw); break;
        // The pointer comes back in the integer register and is turned back into a char pointer
        // through uintptr_t.
        case 'S': result.string = reinterpret_cast<char*>(static_cast<uintptr_t>(raw)); break;
    }
    return result;
}

}  // namespace vxhost
