#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>

#include "effects/efxfunctions.h"
#include "engine/contextscope.h"
#include "engine/handlerlist.h"
#include "engine/loopedstream.h"
#include "engine/mutex.h"
#include "engine/queuedpositions.h"
#include "engine/sourceeffectbindings.h"
#include "engine/updateschedule.h"
#include "velvox/containers.h"
#include "velvox/iaudiodecoder.h"
#include "velvox/iaudiosource.h"
#include "velvox/memoryoverride.h"

namespace velvox {

// A streaming sound over one decoder: a ring of three OpenAL buffers, each
// filled with up to 64 KiB at a time, and an OpenAL source that exists from
// the first play until stop.
class cAudioSource : public IAudioSource, public cMemoryOverride {
public:
    static constexpr int kBufferCount = 3;
    static constexpr int kFillBytes = 65536;
    static constexpr int kReadFailuresThatStop = 3;
    static constexpr unsigned int kEffectSlotCount = 4;

    cAudioSource(IAudioDecoder* decoder, ALCcontext* context, EFXFunctions* efx);
    ~cAudioSource() override;
    cAudioSource(const cAudioSource&) = delete;
    cAudioSource& operator=(const cAudioSource&) = delete;

    bool play(bool relative) override;
    void pause() override;
    void stop() override;
    void setLooping(const bool& looping) override;
    bool seek(const float& seconds, bool relative) override;

    bool isSeekingSupported() override;
    int getFrequency() override;
    AudioFormat getFormat() override;
    float getTotalTime() override;
    int getTotalSize() override;
    int getCompressedSize() override;
    float getCurrentTime() override;
    int getCurrentPosition() override;
    int getCurrentCompressedPosition() override;

    bool update() override;
    void release() override;
    bool isValid() override { return valid; }
    bool isPlaying() override { return sourceStateIs(AL_PLAYING); }
    bool isPaused() override { return sourceStateIs(AL_PAUSED); }
    bool isStopped() override { return sourceStateIs(AL_STOPPED); }
    bool isLooping() override { return looping; }

    void setPosition(const cVector3& position) override;
    void setVelocity(const cVector3& velocity) override;
    void setDirection(const cVector3& direction) override;
    void setStrength(const float& strength) override;
    void setMinDistance(const float& value) override;
    void setMaxDistance(const float& value) override;
    void setPitch(const float& value) override;
    void setVolume(const float& value) override;
    void setMinVolume(const float& value) override;
    void setMaxVolume(const float& value) override;
    void setInnerConeAngle(const float& value) override;
    void setOuterConeAngle(const float& value) override;
    void setOuterConeVolume(const float& value) override;
    void setDopplerFactor(const float& value) override;
    void setDopplerVelocity(const cVector3& dopplerVelocity) override;
    void move(const cVector3& position) override;

    cVector3 getPosition() override { return position; }
    cVector3 getVelocity() override { return velocity; }
    cVector3 getDirection() override { return direction; }
    float getStrength() override { return strength; }
    float getMinDistance() override { return minDistance; }
    float getMaxDistance() override { return maxDistance; }
    float getPitch() override { return pitch; }
    float getVolume() override { return volume; }
    float getMinVolume() override { return minVolume; }
    float getMaxVolume() override { return maxVolume; }
    float getInnerConeAngle() override { return innerConeAngle; }
    float getOuterConeAngle() override { return outerConeAngle; }
    float getOuterConeVolume() override { return outerConeVolume; }
    float getDopplerFactor() override { return dopplerFactor; }
    cVector3 getDopplerVelocity() override { return dopplerVelocity; }

    void registerEventHandler(ISourceEventHandler* handler) override;
    void unregisterEventHandler(ISourceEventHandler* handler) override;
    void unregisterAllEventHandlers() override;
    unsigned int getMaxEffectSlots() override { return maxEffectSlots; }
    bool attachEffect(unsigned int slot, IEffect* effect) override;
    void removeEffect(unsigned int slot) override;
    bool attachFilter(IFilter* filter) override;
    void removeFilter() override;

    bool setLoopPoints(const float& startSeconds, const float& endSeconds) override;
    void clearLoopPoints() override;
    bool getLoopPoints(float& startSeconds, float& endSeconds) override;
    bool getFileLoopPoints(float& startSeconds, float& endSeconds) override;
    float getPlaybackTime() override;

    // The OpenAL names this sound uses (the source is 0 while none exists);
    // for tests and diagnostics.
    ALuint getOpenALSource() const { return sourceCreated ? source.load() : 0; }
    ALuint getOpenALBuffer(int index) const { return buffers[index]; }

    // When the manager's update pass must next service this sound, read
    // without the lock: set by update from what is queued and the pitch, to
    // now by the operations that change what the stream needs, and to
    // kNothingDue while the sound is not playing.
    UpdateTime getNextServiceTime() const { return nextServiceAt.load(std::memory_order_acquire); }

private:
    bool sourceStateIs(ALint state);
    bool createOpenALSource(bool relative);
    void deleteOpenALSource();
    void unqueueAllBuffers();
    void freeOpenALObjects();
    // Fills the buffer from the decoder and tells where its frames come
    // from in the stream.
    bool fill(ALuint buffer, BufferPositions& positions);
    // The OpenAL source while one is live, else 0: what the effect bindings
    // bind on.
    ALuint liveSource() const { return sourceCreated && !openALFreed ? source.load() : 0; }
    void queueFromDecoder();
    void recordEndIfRanDry();
    // Sets the next service time and wakes the manager thread to heed it.
    void scheduleService(UpdateTime due);
    // When the sound next needs a pass, from its OpenAL source's queue.
    UpdateTime nextServiceFromQueue();
    void notify(cHandlerList<ISourceEventHandler>::Event event);
    void setFloatProperty(ALenum parameter, float value, float& field);
    void setVectorProperty(ALenum parameter, const cVector3& value, cVector3& field);

    cMutex mutex;
    // Every operation that reaches OpenAL makes this context current on its
    // thread for its length (cContextScope), so the sound acts on its own
    // manager's context whatever is current elsewhere.
    ALCcontext* context;
    ALCdevice* device = nullptr;
    ALuint buffers[kBufferCount] = {};
    // Read without the lock by isPlaying and friends on the caller's thread
    // while the update thread may stop the sound (a fill's last decoder
    // failure), so the name and both flags are atomic. The name is 0 while
    // the sound has no OpenAL source: a name given back to OpenAL may belong
    // to another sound a moment later.
    std::atomic<ALuint> source{0};
    std::atomic<bool> sourceCreated{false};
    // Set once release (or a failed construction) has freed the OpenAL
    // buffers and source, so nothing uses or frees them again.
    std::atomic<bool> openALFreed{false};

    cVector3 position, velocity, direction, dopplerVelocity;
    // Start values equal those of a new OpenAL source, so the first play
    // sends nothing OpenAL would reject.
    float strength = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 3.40282347e+38f;
    float volume = 1.0f;
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    float pitch = 1.0f;
    float innerConeAngle = 360.0f;
    float outerConeAngle = 360.0f;
    float outerConeVolume = 0.0f;
    float dopplerFactor = 1.0f;

    ALint lastState = 0;
    IAudioDecoder* decoder;
    // The decoder in frames, with the loop section; and where each queued
    // buffer's frames lie in the stream. Both guarded by the sound's lock.
    cLoopedStream stream;
    cQueuedPositions queuedPositions;
    // Set by a seek while paused: the queue still holds the old position, so
    // the resume refills from the new one.
    bool refillOnResume = false;
    bool looping = false;
    bool valid = false;
    cHandlerList<ISourceEventHandler> eventHandlers;
    EFXFunctions* efx;
    // The direct filter and the effect sends, with what the source was last
    // given of them; guarded by the sound's lock.
    cSourceEffectBindings effectBindings;
    unsigned int maxEffectSlots = 0;
    std::atomic<UpdateTime> nextServiceAt{kNothingDue};
    // The buffer queued last (0 before the first): the only one that may
    // hold less than a full fill, which the service planning needs to know.
    ALuint tailBuffer = 0;
};

}  // namespace velvox
