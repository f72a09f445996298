#pragma once

#include <gtest/gtest.h>

#include <AL/al.h>

#include <mutex>
#include <string>
#include <vector>

#include "decoders/crawaudiodecoderfactory.h"
#include "decoders/memorysource.h"
#include "effects/audioeffects.h"
#include "engine/audiosource.h"
#include "support/openalconfig.h"
#include "velvox/iaudiomanager.h"

namespace velvox_test {

// Notes every sound event by name, from whatever thread fires it.
class RecordingSourceHandler : public velvox::ISourceEventHandler {
public:
    void onUpdate() override { note("onUpdate"); }
    void onRelease() override { note("onRelease"); }
    void onPlay() override { note("onPlay"); }
    void onStop() override { note("onStop"); }
    void onPause() override { note("onPause"); }

    // Every event but onUpdate, which comes at each update step.
    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
    int count(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        return name == "onUpdate" ? updates : static_cast<int>(std::count(log.begin(), log.end(), name));
    }

private:
    void note(const char* name) {
        std::lock_guard<std::mutex> lock(mutex);
        if (std::string(name) == "onUpdate") {
            ++updates;
        } else {
            log.emplace_back(name);
        }
    }
    std::mutex mutex;
    std::vector<std::string> log;
    int updates = 0;
};

// A decoder that gives whatever a test needs: a fixed answer to every read.
class ScriptedDecoder : public velvox::IAudioDecoder {
public:
    explicit ScriptedDecoder(int readResult) : IAudioDecoder(nullptr), result(readResult) {}
    velvox::AudioFormat getFormat() override { return velvox::Mono16; }
    int getFrequency() override { return 22050; }
    bool isSeekingSupported() override { return true; }
    bool isValid() override { return true; }
    int readAudioData(void*, int) override {
        ++reads;
        return result;
    }
    bool setPosition(int, bool) override {
        ++rewinds;
        return true;
    }
    bool seek(float, bool) override { return true; }
    float getTotalTime() override { return 0.0f; }
    int getTotalSize() override { return 0; }
    int getCompressedSize() override { return 0; }
    float getCurrentTime() override { return 0.0f; }
    int getCurrentPosition() override { return 0; }
    int getCurrentCompressedPosition() override { return 0; }

    int reads = 0;
    int rewinds = 0;

private:
    int result;
};

// A manager on OpenAL Soft's null output (or another configuration).
class ManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        useOpenALConfig(openALConfig());
        manager = velvox::createAudioManager(true);
        ASSERT_NE(manager, nullptr);
        ASSERT_GT(manager->getMaxSources(), 0u) << "the output device did not open";
    }
    void TearDown() override { velvox::destroyAudioManager(manager); }

    virtual std::string openALConfig() { return nullDriverConfig(); }

    // Raw 16-bit mono PCM at 22050 Hz as a sound that the manager keeps and
    // its update thread streams.
    velvox::cAudioSource* managedRawSound(const std::vector<unsigned char>& pcm) {
        velvox::IAudioSource* sound = manager->createFromRaw("", reinterpret_cast<const char*>(pcm.data()),
                                                             pcm.size(), 22050, velvox::Mono16);
        return dynamic_cast<velvox::cAudioSource*>(sound);
    }

    // A raw decoder over a copy of 16-bit mono PCM at 22050 Hz; the caller
    // holds its one reference.
    static velvox::IAudioDecoder* rawDecoder(const std::vector<unsigned char>& pcm) {
        auto* memory = VX_NEW("velvox::test") velvox::cMemorySource(pcm.data(), static_cast<int>(pcm.size()), true);
        velvox::IAudioDecoder* decoder = velvox::getRawDecoderFactory()->CreateAudioDecoder(memory, 22050, velvox::Mono16);
        memory->drop();
        return decoder;
    }

    // A sound over the given decoder that no manager holds, so nothing but
    // the test calls its update. The test drops it.
    velvox::cAudioSource* detachedSound(velvox::IAudioDecoder* decoder) {
        auto* effects = dynamic_cast<velvox::cAudioEffects*>(manager->getEffects());
        return VX_NEW("velvox::test") velvox::cAudioSource(decoder, alcGetCurrentContext(), effects->getEFXInterface());
    }

    velvox::IAudioManager* manager = nullptr;
};

}  // namespace velvox_test
