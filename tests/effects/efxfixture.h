#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "effects/audioeffects.h"
#include "efxtestsupport.h"
#include "support/openalconfig.h"

namespace velvox_test {

// Gives back the caller's reference of an engine object on scope exit.
struct DropReference {
    void operator()(velvox::IRefCounted* object) const { object->drop(); }
};
using EffectHandle = std::unique_ptr<velvox::IEffect, DropReference>;
using FilterHandle = std::unique_ptr<velvox::IFilter, DropReference>;

// An effects object loaded and probed on a null-driver device. Subclasses
// add OpenAL configuration keys; every test case runs in a process of its
// own, so each may pick its configuration.
class EFXDeviceTest : public ::testing::Test {
protected:
    virtual std::string extraConfigKeys() const { return ""; }

    void SetUp() override {
        useOpenALConfig(nullDriverConfig(extraConfigKeys()));
        device.emplace();
        ASSERT_TRUE(device->isOpen());
        ASSERT_TRUE(loadAndProbeEFX(effects, device->getDevice()));
        readBack.emplace();
    }

    EffectHandle makeEffect() { return EffectHandle(effects.createEffect()); }
    FilterHandle makeFilter() { return FilterHandle(effects.createFilter()); }

    std::optional<OpenALTestDevice> device;
    velvox::cAudioEffects effects;
    std::optional<EFXReadBack> readBack;
};

}  // namespace velvox_test
