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

struct Counted {
    std::atomic<int> updates{0};
};

void countUpdate(void* object) { ++static_cast<Counted*>(object)->updates; }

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
        EXPECT_TRUE(waitFor([&] { return object.updates > before + 3; })) << "round " << round;
        registry.leave(&object);
        // Leave and enter again before the thread can notice: it must go on.
        registry.enter(&object);
        const int again = object.updates;
        EXPECT_TRUE(waitFor([&] { return object.updates > again + 3; })) << "round " << round;
        registry.leave(&object);
    }
}

std::mutex orderMutex;
std::vector<void*> updateOrder;
void recordUpdate(void* object) {
    std::lock_guard<std::mutex> lock(orderMutex);
    if (updateOrder.size() < 64) updateOrder.push_back(object);
}

TEST(UpdateRegistry, UpdatesObjectsInPointerOrder) {
    char objects[3];
    {
        cUpdateRegistry registry(recordUpdate, "vx-test");
        registry.enter(&objects[2]);
        registry.enter(&objects[0]);
        registry.enter(&objects[1]);
        EXPECT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> lock(orderMutex);
            return updateOrder.size() >= 12;
        }));
    }
    // The first pass may have run before every object was in.
    std::lock_guard<std::mutex> lock(orderMutex);
    for (size_t i = updateOrder.size() - 9; i + 3 <= updateOrder.size(); i += 3) {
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
    registry.reset();  // object never left
    const int afterTeardown = object.updates;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(object.updates, afterTeardown) << "the thread ran on after its registry was destroyed";
}

}  // namespace
}  // namespace velvox
