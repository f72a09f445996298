#pragma once

// Native callers reach the engine's interfaces through their virtual tables,
// so the order of the operations is part of each interface. On this platform
// (the Itanium C++ ABI) a pointer to a virtual member function holds one plus
// the byte offset of its slot in the table; a virtual destructor fills the
// first two slots.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velvox_test {

template <class MemberFunction>
long virtualSlot(MemberFunction function) {
    struct Representation {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    };
    static_assert(sizeof(MemberFunction) == sizeof(Representation), "Itanium member function pointer");
    Representation representation;
    std::memcpy(&representation, &function, sizeof(representation));
    if ((representation.pointer & 1) == 0) return -1;  // not virtual
    return static_cast<long>((representation.pointer - 1) / sizeof(void*));
}

struct Operation {
    const char* name;
    long slot;
};
#define VX_OPERATION(Interface, name) \
    ::velvox_test::Operation { #name, ::velvox_test::virtualSlot(&Interface::name) }

// The operations hold consecutive slots from the first one given.
inline void expectConsecutiveSlots(const std::vector<Operation>& operations, long first) {
    long expected = first;
    for (const Operation& operation : operations) EXPECT_EQ(operation.slot, expected++) << operation.name;
}

inline void expectConsecutiveSlotsAfterTheDestructor(const std::vector<Operation>& operations) {
    expectConsecutiveSlots(operations, 2);
}

}  // namespace velvox_test
