#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "command/commands.h"
#include "command/modulestate.h"
#include "support/openalconfig.h"

namespace velvox_test {

// A string service like the host's: every string it hands out is counted
// until it is freed again.
struct CountingStringService {
    static int live;
    static void serve(char** string, uint32_t size) {
        if (size == 0) {
            if (*string != nullptr) {
                std::free(*string);
                --live;
            }
            *string = nullptr;
            return;
        }
        *string = static_cast<char*>(std::malloc(size));
        ++live;
    }
};

inline float fromBits(int32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Every field of the module state, so that two states compare whole (the
// effect and filter tables entry by entry).
inline auto moduleFields(const velvox::command::ModuleState& s) {
    const std::vector<const void*> effects(std::begin(s.effectTable), std::end(s.effectTable));
    const std::vector<const void*> filters(std::begin(s.filterTable), std::end(s.filterTable));
    return std::make_tuple(s.coreData, s.manager, s.capture, s.listener, s.effects, s.deviceInitialized,
                           s.captureInitialized, s.capturing, s.lastError, s.soundSlots, s.soundSlotCount,
                           s.reservedSlots4, effects, filters, s.currentDeviceIndex, s.currentCaptureDeviceIndex,
                           s.freeSlotCursor, s.activeSoundCount);
}

// The command layer, in this process, the way a host drives it: entry points
// first, then commands. Each test runs in a process of its own, so the
// module state starts at zero.
class CommandLayer : public ::testing::Test {
protected:
    void SetUp() override {
        useOpenALConfig(openALConfig());
        Constructor();
        ReceiveCoreDataPtr(&coreData);
    }
    void TearDown() override { Destructor(); }

    virtual std::string openALConfig() { return nullDriverConfig(); }

    HostCoreData coreData{&CountingStringService::serve};
};

}  // namespace velvox_test
