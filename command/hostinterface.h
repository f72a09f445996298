#pragma once

#include <cstdint>

// What the host runtime hands the library: its core data block, whose first
// field is the string service. The service takes a pointer to a string
// pointer and a size: a size of 0 frees the string (when there is one) and
// sets the pointer to null; any other size allocates that many bytes and
// stores the new string's address in the pointer.
using HostStringService = void (*)(char** string, uint32_t size);

struct HostCoreData {
    HostStringService stringService;
};

// The library's entry points for the host, found by their C++ (decorated)
// names: Constructor after loading, ReceiveCoreDataPtr with the core data
// block, Destructor before unloading.
void Constructor();
void ReceiveCoreDataPtr(void* coreData);
void Destructor();
