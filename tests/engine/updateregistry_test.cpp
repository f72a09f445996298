/*
 * Tests cUpdateRegistry, which runs a thread that calls one update callback for each entered
 * object and waits until the earliest due time those callbacks return. Counted and Scheduled are
 * the objects passed to enter(). countUpdate, recordUpdate and scheduledUpdate are the callbacks:
 * each one counts or records its call and returns the object's next due time. The tests expect the
 * thread to exist only while objects are entered, to stop on leave or destruction, to visit
 * objects in ascending pointer order, and to make no passes while nothing is due until wake() is
 * called. Each check polls through waitFor, so every wait is bounded.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/updateregistry.h"

namespace velvox {
namespace {

// The counter is atomic because the registry's thread increments it while the test thread reads
// it.
struct Counted {
    std::atomic<int> updates{0};
};

// An object that asks for a pass every millisecond, as a busy one does.
UpdateTime inOneMillisecond() { return UpdateClock::now() + std::chrono::milliseconds(1); }

// Update callback that counts the pass and asks to be updated again one millisecond later, so the
// thread keeps making passes for as long as the object is entered.
UpdateTime countUpdate(void* object) {
    ++static_cast<Counted*>(object)->updates;
    return inOneMillisecond();
}

// Polls the condition about once a millisecond, as many times as the given count. It then checks
// once more, so a condition met during the last sleep still counts. The default of 2000 gives
// roughly two seconds.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 2000) {
    for (int i = 0; i < milliseconds; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

TEST(UpdateRegistry, ThreadRunsWhileObjectsAreEntered) {
    cUpdateRegistry registry(countUpdate, "vx-test");
    Counted first;
    EXPECT_FALSE(registry.isRunning());
    registry.enter(&first);
    EXPECT_TRUE(registry.isRunning());
    EXPECT_TRUE(waitFor([&] { return first.updates >= 20; })) << "the thread does not update by itself";
    registry.leave(&first);
    EXPECT_FALSE(registry.isRunning()) << "leaving the last object must stop the thread at once";
    // Read only after leave has returned; any later increment would mean an update ran after the
    // object left.
    const int afterLeave = first.updates;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(first.updates, afterLeave) << "an object was updated after it left";
}

TEST(UpdateRegistry, EnteringAgainStartsUpdatingAgain) {
    cUpdateRegistry registry(countUpdate, "vx-test");
    Counted object;
    for (int round = 0; round < 5; ++round) {
        registry.enter(&object);
        const int before = object.updates;
        // Waiting for more than three further updates shows the thread keeps running, rather than
        // having made one stray pass.
        EXPECT_TRUE(waitFor([&] { return object.updates > before + 3; })) << "round " << round;
        registry.leave(&object);
        // Leave and enter again before the thread can notice: it must go on.
        registry.enter(&object);
        // The count is taken after the re-entry, so the check below sees only updates from the
        // second entry.
        const int again = object.updates;
        EXPECT_TRUE(waitFor([&] { return object.updates > again + 3; })) << "round " << round;
        registry.leave(&object);
    }
}

// Shared by the callback and the test under orderMutex. The record is capped at 64 entries so it
// stays bounded while the thread runs until the registry is destroyed.
std::mutex orderMutex;
std::vector<void*> updateOrder;
UpdateTime recordUpdate(void* object) {
    std::lock_guard<std::mutex> lock(orderMutex);
    if (updateOrder.size() < 64) updateOrder.push_back(object);
    return inOneMillisecond();
}

TEST(UpdateRegistry, UpdatesObjectsInPointerOrder) {
    // Three adjacent chars give three addresses in known ascending order, with &objects[0] the
    // lowest.
    char objects[3];
    {
        // Scoped so the registry is destroyed, and its thread stopped, before the record is
        // examined.
        cUpdateRegistry registry(recordUpdate, "vx-test");
        registry.enter(&objects[2]);
        registry.enter(&objects[0]);
        registry.enter(&objects[1]);
        EXPECT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> lock(orderMutex);
            return updateOrder.size() >= 12;
        }));
    }
    // The first passes may have run before every object was in (each enter
    // wakes the thread): the full passes start at the first whole triple.
    std::lock_guard<std::mutex> lock(orderMutex);
    // Finds the first index where objects 0, 1 and 2 appear in that order. For example, partial
    // passes recorded as 2, then 0 2, then 0 1 2 give first = 3.
    size_t first = 0;
    while (first + 3 <= updateOrder.size() &&
           !(updateOrder[first] == &objects[0] && updateOrder[first + 1] == &objects[1] &&
             updateOrder[first + 2] == &objects[2])) {
        ++first;
    }
    // At most three earlier entries are allowed, coming from partial passes made while the objects
    // were still entering.
    ASSERT_LE(first, 3u) << "no pass over all three objects right after they entered";
    // At least three full passes must follow the first whole triple, which is 9 entries.
    ASSERT_GE(updateOrder.size() - first, 9u);
    for (size_t i = first; i + 3 <= updateOrder.size(); i += 3) {
        EXPECT_EQ(updateOrder[i], &objects[0]);
        EXPECT_EQ(updateOrder[i + 1], &objects[1]);
        EXPECT_EQ(updateOrder[i + 2], &objects[2]);
    }
}

TEST(UpdateRegistry, DestroyingTheRegistryStopsAndWaitsForTheThread) {
    Counted object;
    auto registry = std::make_unique<cUpdateRegistry>(countUpdate, "vx-test");
    registry->enter(&object);
    EXPECT_TRUE(waitFor([&] { return object.updates >= 5; }));
    // Destroying the registry without leave: the test expects the destructor itself to stop the
    // thread and wait for it.
    registry.reset();  // object never left
    const int afterTeardown = object.updates;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(object.updates, afterTeardown) << "the thread ran on after its registry was destroyed";
}

// An object that has work only when told: it answers with whatever due
// time the test has set.
struct Scheduled {
    std::atomic<int> updates{0};
    // Atomic so the test can change the due time while the thread reads it in scheduledUpdate.
    std::atomic<UpdateTime> due{kNothingDue};
};

// Counts the pass and returns whatever due time the test stored last.
UpdateTime scheduledUpdate(void* object) {
    Scheduled* scheduled = static_cast<Scheduled*>(object);
    ++scheduled->updates;
    return scheduled->due.load();
}

TEST(UpdateRegistry, WithNothingDueTheThreadSleepsUntilWoken) {
    cUpdateRegistry registry(scheduledUpdate, "vx-test");
    Scheduled idle;
    registry.enter(&idle);
    ASSERT_TRUE(waitFor([&] { return idle.updates >= 1; })) << "entering must give the object a pass";
    // Taken after the first pass, so any pass during the following 300 ms shows that the thread
    // did not sleep.
    const unsigned long long passes = registry.getPassCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(registry.getPassCount(), passes) << "the thread made passes with nothing due";
    EXPECT_EQ(idle.updates, 1);

    // Each wake gives one pass at once, however long the thread was asleep.
    for (int round = 0; round < 20; ++round) {
        const int before = idle.updates;
        registry.wake();
        ASSERT_TRUE(waitFor([&] { return idle.updates > before; }, 1000)) << "round " << round;
    }
    registry.leave(&idle);
    EXPECT_FALSE(registry.isRunning());
}

// Three objects: never keeps kNothingDue, late is set 30 s ahead and early 200 ms ahead, so only
// early's time should wake the thread.
TEST(UpdateRegistry, TheThreadWakesAtTheEarliestDueTime) {
    cUpdateRegistry registry(scheduledUpdate, "vx-test");
    Scheduled early, late, never;
    registry.enter(&never);
    registry.enter(&late);
    registry.enter(&early);
    ASSERT_TRUE(waitFor([&] { return early.updates >= 1 && late.updates >= 1; }));
    // The next due time is 200 ms away; nothing happens before it.
    const auto start = UpdateClock::now();
    early.due = start + std::chrono::milliseconds(200);
    late.due = start + std::chrono::seconds(30);
    const int beforeWake = early.updates;
    registry.wake();
    // The wake gives an immediate pass, and during that pass early returns its 200 ms due time.
    ASSERT_TRUE(waitFor([&] { return early.updates > beforeWake; }));
    const int afterWake = early.updates;
    ASSERT_TRUE(waitFor([&] { return early.updates > afterWake; }, 3000)) << "the due time was not kept";
    const auto woke = UpdateClock::now();
    // A 5 ms margin below the 200 ms due time.
    EXPECT_GE(woke - start, std::chrono::milliseconds(195)) << "the thread woke before anything was due";
    // Nothing is due for 30 s: the thread sleeps.
    early.due = kNothingDue;
    registry.wake();
    // The 50 ms sleep lets the woken pass finish before the pass count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const unsigned long long passes = registry.getPassCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(registry.getPassCount(), passes);
    registry.leave(&early);
    registry.leave(&late);
    registry.leave(&never);
}

}  // namespace
}  // namespace velvox
