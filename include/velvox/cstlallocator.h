#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "velvox/imemoryprovider.h"

namespace velvox {

namespace detail {

// Builds, once per element type, the diagnostic function name that the
// container allocator passes to the provider, such as
// "velvox::cSTLAllocator<char>::allocate". The element type's name is read
// from the compiler's pretty function name of this very template.
template <class T>
const char* stlAllocateTag() {
    struct Tag {
        char text[512];
        Tag() {
            const char* pretty = __PRETTY_FUNCTION__;
            const char* begin = std::strstr(pretty, "T = ");
            const char* typeName = "?";
            size_t typeLength = 1;
            if (begin != nullptr) {
                begin += 4;
                // The type ends at the first ';' or ']' outside angle brackets.
                int depth = 0;
                const char* end = begin;
                for (; *end != '\0'; ++end) {
                    if (*end == '<') ++depth;
                    if (*end == '>') --depth;
                    if (depth == 0 && (*end == ';' || *end == ']')) break;
                }
                typeName = begin;
                typeLength = static_cast<size_t>(end - begin);
            }
            static const char prefix[] = "velvox::cSTLAllocator<";
            static const char suffix[] = ">::allocate";
            const size_t room = sizeof(text) - sizeof(prefix) - sizeof(suffix) + 1;
            if (typeLength > room) typeLength = room;
            char* out = text;
            std::memcpy(out, prefix, sizeof(prefix) - 1);
            out += sizeof(prefix) - 1;
            std::memcpy(out, typeName, typeLength);
            out += typeLength;
            std::memcpy(out, suffix, sizeof(suffix));
        }
    };
    static const Tag tag;
    return tag.text;
}

}  // namespace detail

// Container allocator over the memory provider. Stateless: all instances are
// equal. max_size reports the provider's limit as it stands (in elements, not
// divided by the element size).
template <class T>
class cSTLAllocator {
public:
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    template <class U>
    struct rebind {
        using other = cSTLAllocator<U>;
    };

    cSTLAllocator() noexcept = default;
    template <class U>
    cSTLAllocator(const cSTLAllocator<U>&) noexcept {}

    // The hint is ignored. A container cannot go on without its memory, so a
    // request the provider cannot serve fails as the standard allocator does.
    T* allocate(size_type count, const void* hint = nullptr) {
        (void)hint;
        if (count > static_cast<size_type>(-1) / sizeof(T)) throw std::bad_alloc();
        void* block = getMemoryProvider()->allocate(count * sizeof(T), __FILE__, __LINE__, detail::stlAllocateTag<T>());
        if (block == nullptr && count != 0) throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* pointer, size_type /*count*/) { getMemoryProvider()->deallocate(pointer); }

    size_type max_size() const noexcept { return getMemoryProvider()->getMaxAllocationSize(); }

    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(static_cast<Args&&>(args)...);
    }
    template <class U>
    void destroy(U* place) {
        place->~U();
    }
};

template <class T, class U>
bool operator==(const cSTLAllocator<T>&, const cSTLAllocator<U>&) noexcept {
    return true;
}
template <class T, class U>
bool operator!=(const cSTLAllocator<T>&, const cSTLAllocator<U>&) noexcept {
    return false;
}

}  // namespace velvox
