#pragma once

#include "velvox/audioformat.h"
#include "velvox/ieffect.h"
#include "velvox/ifilter.h"
#include "velvox/irefcounted.h"
#include "velvox/isourceeventhandler.h"
#include "velvox/vector3.h"

namespace velvox {

// One playable sound. It streams from its decoder through a ring of three
// OpenAL buffers that the manager's update thread refills, and keeps its own
// copy of every spatial and mix property, so values set while it has no
// OpenAL source reach OpenAL at the next play.
class IAudioSource : public IRefCounted {
public:
    virtual ~IAudioSource() {}

    // Playback. play(relative) creates the OpenAL source on the first play
    // (relative to the listener when asked) and resumes a paused sound.
    virtual bool play(bool relative = false) = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setLooping(const bool& looping) = 0;
    virtual bool seek(const float& seconds, bool relative = false) = 0;

    // The decoder's answers. Times and positions run ahead of what is heard
    // by the audio waiting in the queued buffers.
    virtual bool isSeekingSupported() = 0;
    virtual int getFrequency() = 0;
    virtual AudioFormat getFormat() = 0;
    virtual float getTotalTime() = 0;
    virtual int getTotalSize() = 0;
    virtual int getCompressedSize() = 0;
    virtual float getCurrentTime() = 0;
    virtual int getCurrentPosition() = 0;
    virtual int getCurrentCompressedPosition() = 0;

    // One streaming step: refills the buffers OpenAL has finished. Returns
    // false when the last refill found nothing more to play.
    virtual bool update() = 0;
    // Frees the OpenAL source and buffers; the sound cannot play again.
    virtual void release() = 0;
    virtual bool isValid() = 0;
    virtual bool isPlaying() = 0;
    virtual bool isPaused() = 0;
    virtual bool isStopped() = 0;
    virtual bool isLooping() = 0;

    virtual void setPosition(const cVector3& position) = 0;
    virtual void setVelocity(const cVector3& velocity) = 0;
    virtual void setDirection(const cVector3& direction) = 0;
    // Rolloff is 1 / strength for a positive strength, else 0.
    virtual void setStrength(const float& strength) = 0;
    virtual void setMinDistance(const float& minDistance) = 0;
    virtual void setMaxDistance(const float& maxDistance) = 0;
    virtual void setPitch(const float& pitch) = 0;
    virtual void setVolume(const float& volume) = 0;
    virtual void setMinVolume(const float& minVolume) = 0;
    virtual void setMaxVolume(const float& maxVolume) = 0;
    virtual void setInnerConeAngle(const float& innerConeAngle) = 0;
    virtual void setOuterConeAngle(const float& outerConeAngle) = 0;
    virtual void setOuterConeVolume(const float& outerConeVolume) = 0;
    virtual void setDopplerFactor(const float& dopplerFactor) = 0;
    virtual void setDopplerVelocity(const cVector3& dopplerVelocity) = 0;
    // Sets the position, and the velocity to the displacement since the last
    // position (units per call).
    virtual void move(const cVector3& position) = 0;

    virtual cVector3 getPosition() = 0;
    virtual cVector3 getVelocity() = 0;
    virtual cVector3 getDirection() = 0;
    virtual float getStrength() = 0;
    virtual float getMinDistance() = 0;
    virtual float getMaxDistance() = 0;
    virtual float getPitch() = 0;
    virtual float getVolume() = 0;
    virtual float getMinVolume() = 0;
    virtual float getMaxVolume() = 0;
    virtual float getInnerConeAngle() = 0;
    virtual float getOuterConeAngle() = 0;
    virtual float getOuterConeVolume() = 0;
    virtual float getDopplerFactor() = 0;
    virtual cVector3 getDopplerVelocity() = 0;

    virtual void registerEventHandler(ISourceEventHandler* handler) = 0;
    virtual void unregisterEventHandler(ISourceEventHandler* handler) = 0;
    virtual void unregisterAllEventHandlers() = 0;
    virtual unsigned int getMaxEffectSlots() = 0;
    virtual bool attachEffect(unsigned int slot, IEffect* effect) = 0;
    virtual void removeEffect(unsigned int slot) = 0;
    virtual bool attachFilter(IFilter* filter) = 0;
    virtual void removeFilter() = 0;

    // Added after every operation above, so none of them moved.

    // The loop section of a looping sound, in seconds in the sound's own
    // time base (that of getCurrentTime and seek). A sound whose file
    // carries a loop (Ogg Vorbis comments LOOPSTART with LOOPLENGTH or
    // LOOPEND, the first loop of a WAV "smpl" chunk) starts with that one.
    // A looping sound plays from where it stands and, each time it reaches
    // the loop end, goes on at the loop start without a gap; without a loop
    // section the whole sound loops. Without looping a sound plays straight
    // to its end. A section set while the sound plays applies from the next
    // buffer refill. setLoopPoints refuses (false) a section that is empty,
    // reversed or outside the sound, or a sound whose decoder cannot place
    // sample frames exactly.
    virtual bool setLoopPoints(const float& startSeconds, const float& endSeconds) = 0;
    // Back to looping the whole sound.
    virtual void clearLoopPoints() = 0;
    // The section in force; false when the whole sound loops.
    virtual bool getLoopPoints(float& startSeconds, float& endSeconds) = 0;
    // The section the file carries; false when it carries none, or one that
    // does not fit the sound.
    virtual bool getFileLoopPoints(float& startSeconds, float& endSeconds) = 0;

    // The time, in the same seconds, of the sample being played now: what
    // OpenAL is mixing, not what the decoder has read ahead. Follows loop
    // wraps, seeks and pauses; a sound that is not playing or paused gives
    // where its next play starts.
    virtual float getPlaybackTime() = 0;
};

}  // namespace velvox
