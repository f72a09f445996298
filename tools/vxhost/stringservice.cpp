/*
 * Implements the string service as one registry shared by every caller and guarded by a single
 * mutex. serve allocates zeroed blocks, recording each under a rising serial, or frees a recorded
 * block and forgets it. The query functions read the same map, and takeMisuse hands over the first
 * recorded misuse once.
 */
#include "stringservice.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace vxhost {
namespace stringservice {
namespace {

// The library may call the service from any thread.
std::mutex mutex;
std::unordered_map<const char*, uint64_t> live;
uint64_t lastSerial = 0;
std::string misuse;

// Later messages are dropped until takeMisuse empties the stored one, so only the first misuse is
// kept.
void noteMisuse(const std::string& message) {
    if (misuse.empty()) misuse = message;
}

std::string describe(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

}  // namespace

void serve(char** string, uint32_t size) {
    std::lock_guard<std::mutex> lock(mutex);
    if (string == nullptr) {
        noteMisuse("the string service was called with a null string pointer");
        return;
    }
    if (size == 0) {
        if (*string == nullptr) return;
        if (live.erase(*string) == 0) {
            // Freeing it would corrupt the heap: leave it alone and report.
            noteMisuse("the library asked the string service to free " + describe(*string) +
                       ", which the service did not allocate or had already freed");
        } else {
            std::free(*string);
        }
        *string = nullptr;
        return;
    }
    // calloc zero-fills the block, so its contents start out as an empty string.
    char* allocated = static_cast<char*>(std::calloc(size, 1));
    if (allocated == nullptr) {
        // A failed allocation ends the process rather than handing null back to the library.
        std::fprintf(stderr, "vxhost: out of memory allocating a %u-byte string\n", size);
        std::abort();
    }
    // The pre-increment makes the first serial 1, leaving 0 free to mean "not live".
    live.emplace(allocated, ++lastSerial);
    *string = allocated;
}

uint64_t serialOf(const char* string) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = live.find(string);
    return found == live.end() ? 0 : found->second;
}

size_t liveCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return live.size();
}

void releaseAll() {
    std::lock_guard<std::mutex> lock(mutex);
    // The keys are const char*, so the cast is needed to free them; afterwards liveCount returns
    // 0.
    for (const auto& entry : live) std::free(const_cast<char*>(entry.first));
    live.clear();
}

std::string takeMisuse() {
    std::lock_guard<std::mutex> lock(mutex);
    std::string message;
    // Swapping leaves misuse empty, so noteMisuse can record the next one.
    message.swap(misuse);
    return message;
}

}  // namespace stringservice
}  // namespace vxhost
