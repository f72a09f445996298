/*
 * Tests cMutex, cScopedLock and startThread. Most tests hold the mutex, start a second thread that
 * takes it through cScopedLock, and read an atomic flag: a flag still false after a short sleep
 * shows the other thread is blocked. Joining that thread afterwards shows the mutex was finally
 * released.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/mutex.h"
#include "engine/thread.h"

namespace velvox {
namespace {

TEST(Mutex, NeverLockedUnlockAndDestroyDoNothing) {
    {
        cMutex untouched;
        untouched.unlock();
    }  // destruction of a mutex that owns no platform object
    // Stray unlocks leave no trace: the mutex still locks and excludes.
    cMutex mutex;
    // These unlocks of a mutex that is not held must not break the later lock.
    mutex.unlock();
    mutex.unlock();
    mutex.lock();
    std::atomic<bool> otherHasIt{false};
    std::thread other([&] {
        cScopedLock lock(mutex);
        otherHasIt = true;
    });
    // Gives the other thread time to try for the lock; a false flag means it is waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherHasIt);
    mutex.unlock();
    other.join();
    EXPECT_TRUE(otherHasIt);
}

TEST(Mutex, RecursiveLockMustBeUndoneAsOftenBeforeAnotherThreadGetsIt) {
    cMutex mutex;
    mutex.lock();
    mutex.lock();
    std::atomic<bool> otherHasIt{false};
    std::thread other([&] {
        cScopedLock lock(mutex);
        otherHasIt = true;
    });
    mutex.unlock();
    // If the first of two unlocks had released the mutex, the other thread would have set the flag
    // during this wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(otherHasIt) << "one unlock of two released the mutex";
    mutex.unlock();
    other.join();
    EXPECT_TRUE(otherHasIt);
}

TEST(Mutex, ScopedLockReleasesOnEveryPath) {
    cMutex mutex;
    auto earlyReturn = [&](bool early) {
        cScopedLock lock(mutex);
        if (early) return 1;
        return 2;
    };
    earlyReturn(true);
    earlyReturn(false);
    std::atomic<bool> otherHasIt{false};
    std::thread other([&] {
        cScopedLock lock(mutex);
        otherHasIt = true;
    });
    // If either return path had left the mutex held, this join would never return.
    other.join();
    EXPECT_TRUE(otherHasIt);
}

struct ThreadProbe {
    std::atomic<void*> seenArgument{nullptr};
    std::atomic<bool> ran{false};
};

unsigned int probeRoutine(void* argument) {
    ThreadProbe* probe = static_cast<ThreadProbe*>(argument);
    probe->seenArgument = argument;
    probe->ran = true;
    return 0;
}

TEST(Thread, StartThreadRunsTheRoutineWithItsArgumentDetached) {
    ThreadProbe probe;
    EXPECT_EQ(startThread(probeRoutine, &probe), 0);
    // The thread is detached and cannot be joined, so the test polls for up to about two seconds.
    for (int i = 0; i < 2000 && !probe.ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(probe.ran);
    EXPECT_EQ(probe.seenArgument.load(), &probe);
}

}  // namespace
}  // namespace velvox
