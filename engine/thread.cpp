/*
 * Starts platform threads for engine routines. startJoinableThread puts the routine and argument
 * in a memory-provider block; runThread, on the new thread, copies the record out, frees the block
 * and runs the routine, discarding its result. startThread detaches the thread once it has
 * started.
 */
#include "engine/thread.h"

#include "velvox/imemoryprovider.h"

namespace velvox {

namespace {

struct ThreadStart {
    ThreadRoutine routine;
    void* argument;
};

// Adapts the engine's routine shape to the platform's. The start record is
// a provider block owned by the new thread.
void* runThread(void* startRecord) {
    // Copied out first, because the block is freed before the routine runs.
    ThreadStart start = *static_cast<ThreadStart*>(startRecord);
    getMemoryProvider()->deallocate(startRecord);
    start.routine(start.argument);
    return nullptr;
}

}  // namespace

bool startJoinableThread(ThreadRoutine routine, void* argument, pthread_t* handle) {
    void* block = getMemoryProvider()->allocate(sizeof(ThreadStart), __FILE__, __LINE__, "velvox::startJoinableThread");
    if (block == nullptr) return false;
    ThreadStart* start = static_cast<ThreadStart*>(block);
    start->routine = routine;
    start->argument = argument;
    // When creation fails no thread exists to free the block, so it is freed here.
    if (pthread_create(handle, nullptr, runThread, start) != 0) {
        getMemoryProvider()->deallocate(block);
        return false;
    }
    return true;
}

void joinThread(pthread_t handle) { pthread_join(handle, nullptr); }

int startThread(ThreadRoutine routine, void* argument) {
    pthread_t handle;
    if (!startJoinableThread(routine, argument, &handle)) return 1;
    pthread_detach(handle);
    return 0;
}

}  // namespace velvox
