#pragma once

#include <pthread.h>

#include <atomic>

#include "engine/mutex.h"
#include "engine/updateschedule.h"
#include "engine/wakesignal.h"
#include "velvox/containers.h"

namespace velvox {

// A set of live objects and the background thread that updates them. On each
// pass, under the registry's mutex, the thread calls the update function on
// every object in pointer order; each call answers when that object next
// needs a pass, and the thread then sleeps until the earliest answer, or
// until wake is called (or an object enters or leaves). With nothing due it
// sleeps until woken and costs nothing. The thread exists while the set is
// not empty. Managers and capture objects each have one registry.
//
// Destroying the registry (when the library is unloaded or the process ends)
// stops the thread and waits until it has left, so no engine code runs after
// the library's code and statics are gone.
class cUpdateRegistry {
public:
    using UpdateFunction = UpdateTime (*)(void* object);

    // threadName (at most 15 characters) names the thread for debuggers,
    // process listings and tests.
    cUpdateRegistry(UpdateFunction updateOne, const char* threadName);
    ~cUpdateRegistry();
    cUpdateRegistry(const cUpdateRegistry&) = delete;
    cUpdateRegistry& operator=(const cUpdateRegistry&) = delete;

    // Adds an object; starts the thread when it is not running. A failed start
    // leaves isRunning false and the next enter tries again.
    void enter(void* object);
    // Removes an object; once the set is empty the thread leaves its loop at
    // its next pass. After leave returns the thread never touches the object.
    void leave(void* object);

    // Asks for a pass now. Takes only the wake signal's own lock, so it may
    // be called under any engine lock, the update thread's included.
    void wake() { wakeSignal.notify(); }

    bool isRunning() const { return running.load(); }
    // Passes made so far; for tests and diagnostics.
    unsigned long long getPassCount() const { return passes.load(); }

private:
    static unsigned int threadMain(void* registry);
    void runPasses();

    UpdateFunction update;
    const char* threadName;
    cMutex mutex;
    cSet<void*> objects;
    // Written under the mutex, read by isRunning without it.
    std::atomic<bool> running{false};
    std::atomic<unsigned long long> passes{0};
    cWakeSignal wakeSignal;
    // The thread in its loop, and the last thread started (to be joined);
    // both guarded by the mutex.
    bool threadInLoop = false;
    bool threadStarted = false;
    pthread_t thread{};
};

}  // namespace velvox
