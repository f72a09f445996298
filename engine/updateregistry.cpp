#include "engine/updateregistry.h"

#include <algorithm>

#include "engine/thread.h"

namespace velvox {

cUpdateRegistry::cUpdateRegistry(UpdateFunction updateOne, const char* name) : update(updateOne), threadName(name) {}

cUpdateRegistry::~cUpdateRegistry() {
    bool mustJoin = false;
    pthread_t last{};
    {
        cScopedLock lock(mutex);
        running = false;
        mustJoin = threadStarted;
        last = thread;
        threadStarted = false;
    }
    wakeSignal.notify();
    if (mustJoin) joinThread(last);
}

void cUpdateRegistry::enter(void* object) {
    cScopedLock lock(mutex);
    objects.insert(object);
    // The new object gets a pass at once, and a thread that found the set
    // empty goes on.
    wakeSignal.notify();
    if (running || objects.empty()) return;
    if (threadInLoop) {
        // The thread has not yet seen the set go empty: it reads the flag under
        // this mutex, so it simply carries on.
        running = true;
        return;
    }
    // A thread that left its loop no longer takes the mutex: joining it here
    // only waits for it to return.
    if (threadStarted) joinThread(thread);
    threadStarted = startJoinableThread(threadMain, this, &thread);
    threadInLoop = threadStarted;
    running = threadStarted;
}

void cUpdateRegistry::leave(void* object) {
    cScopedLock lock(mutex);
    objects.erase(object);
    if (running && objects.empty()) {
        running = false;
        wakeSignal.notify();  // so the thread sees it now, not at its next deadline
    }
}

unsigned int cUpdateRegistry::threadMain(void* registry) {
    static_cast<cUpdateRegistry*>(registry)->runPasses();
    return 0;
}

void cUpdateRegistry::runPasses() {
    pthread_setname_np(pthread_self(), threadName);
    for (;;) {
        UpdateTime due = kNothingDue;
        {
            // The flag is tested under the mutex so that an enter racing with
            // the thread's exit either keeps this thread or starts a new one,
            // never neither.
            cScopedLock lock(mutex);
            if (!running) {
                threadInLoop = false;
                return;
            }
            // Wake-ups from here on (a play while this pass runs) make the
            // wait below return at once.
            wakeSignal.clear();
            for (void* object : objects) due = std::min(due, update(object));
            ++passes;
        }
        wakeSignal.waitUntil(due);
    }
}

}  // namespace velvox
