#pragma once

#include <pthread.h>

namespace velvox {

// The engine's recursive mutex. Its platform object is made on the first
// lock, so a mutex that was never locked owns nothing. The lazy making is not
// guarded: every engine object is locked first on the thread that creates it,
// before any other thread can see it.
class cMutex {
public:
    cMutex() = default;
    ~cMutex();
    cMutex(const cMutex&) = delete;
    cMutex& operator=(const cMutex&) = delete;

    void lock();
    // Does nothing on a mutex that was never locked.
    void unlock();

private:
    pthread_mutex_t mutex{};
    bool made = false;
};

// Holds a cMutex for the lifetime of the guard, so every return path unlocks.
class cScopedLock {
public:
    explicit cScopedLock(cMutex* mutexToHold) : mutex(mutexToHold) { mutex->lock(); }
    explicit cScopedLock(cMutex& mutexToHold) : cScopedLock(&mutexToHold) {}
    ~cScopedLock() { mutex->unlock(); }
    cScopedLock(const cScopedLock&) = delete;
    cScopedLock& operator=(const cScopedLock&) = delete;

private:
    cMutex* mutex;
};

}  // namespace velvox
