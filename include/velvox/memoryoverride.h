#pragma once

#include <cstddef>

namespace velvox {

// Second base of every engine class whose objects live on the heap: routes
// their allocation and deallocation to the memory provider, tagged with the
// creating call site. Plain `new` is not available, so every engine heap
// object is made with VX_NEW and carries its creator's name.
class cMemoryOverride {
public:
    // noexcept: a null result from the provider makes the new-expression
    // yield null without running the constructor.
    static void* operator new(size_t size, const char* filename, int line, const char* function) noexcept;
    static void operator delete(void* pointer) noexcept;
    static void operator delete(void* pointer, const char* filename, int line, const char* function) noexcept;

    static void* operator new(size_t size) = delete;
    static void* operator new[](size_t size) = delete;
};

}  // namespace velvox

// Creates an engine heap object through the memory provider, naming the
// creating function (its qualified name, such as "velvox::createAudioCapture").
#define VX_NEW(function) new (__FILE__, __LINE__, function)
