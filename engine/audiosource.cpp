#include "engine/audiosource.h"

#include <algorithm>

#include "engine/audioformatinfo.h"
#include "engine/deviceconnection.h"

namespace velvox {

namespace {

// Rolloff from strength: a positive strength s gives 1 / s; zero, negative
// and NaN give 0 (no distance attenuation).
float rolloffFor(float strength) { return strength > 0.0f ? 1.0f / strength : 0.0f; }

void dropErrors() { alGetError(); }

}  // namespace

cAudioSource::cAudioSource(IAudioDecoder* decoderToPlay, ALCcontext* openALContext, EFXFunctions* efxTable)
    : context(openALContext), decoder(decoderToPlay), stream(decoderToPlay), efx(efxTable) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    if (decoder != nullptr) decoder->grab();
    // Only an error raised by this call may make the sound invalid.
    dropErrors();
    alGenBuffers(kBufferCount, buffers);
    const bool buffersMade = alGetError() == AL_NO_ERROR;
    if (!buffersMade) {
        std::fill(std::begin(buffers), std::end(buffers), 0u);
        openALFreed = true;
    }
    valid = buffersMade && decoder != nullptr && context != nullptr && efx != nullptr;
    if (context != nullptr) {
        device = alcGetContextsDevice(context);
        ALCint sends = 0;
        alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
        maxEffectSlots = std::min<unsigned int>(static_cast<unsigned int>(std::max(sends, 0)), kEffectSlotCount);
    }
}

cAudioSource::~cAudioSource() {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    // The manager gives sounds up by dropping them, without release: the
    // OpenAL source and buffers are freed here so no sound leaks them.
    freeOpenALObjects();
    if (decoder != nullptr) decoder->drop();
    decoder = nullptr;
    // The source is gone, so no send holds an effect slot any more.
    effectBindings.releaseAll();
    eventHandlers.clear();
}

bool cAudioSource::sourceStateIs(ALint state) {
    const ALuint name = source;
    if (!sourceCreated || openALFreed || name == 0) return false;
    cContextScope scope(context);
    ALint current = 0;
    alGetSourcei(name, AL_SOURCE_STATE, &current);
    return current == state;
}

bool cAudioSource::createOpenALSource(bool relative) {
    dropErrors();
    ALuint name = 0;
    alGenSources(1, &name);
    // Out of sources: the sound gets none and keeps none.
    if (alGetError() != AL_NO_ERROR || name == 0) return false;
    source = name;
    sourceCreated = true;
    alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    alSource3f(source, AL_POSITION, position.x, position.y, position.z);
    alSource3f(source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    alSource3f(source, AL_DIRECTION, direction.x, direction.y, direction.z);
    const struct {
        ALenum parameter;
        float value;
    } floats[] = {
        {AL_ROLLOFF_FACTOR, rolloffFor(strength)},
        {AL_REFERENCE_DISTANCE, minDistance},
        {AL_MAX_DISTANCE, maxDistance},
        {AL_PITCH, pitch},
        {AL_GAIN, volume},
        {AL_MIN_GAIN, minVolume},
        {AL_MAX_GAIN, maxVolume},
        {AL_CONE_INNER_ANGLE, innerConeAngle},
        {AL_CONE_OUTER_ANGLE, outerConeAngle},
        {AL_CONE_OUTER_GAIN, outerConeVolume},
        {AL_DOPPLER_FACTOR, dopplerFactor},
    };
    // Each value goes on its own: OpenAL rejects an out-of-range one and
    // keeps its default, and the rest still arrive.
    for (const auto& property : floats) {
        alSourcef(source, property.parameter, property.value);
        dropErrors();
    }
    alSource3f(source, AL_DOPPLER_VELOCITY, dopplerVelocity.x, dopplerVelocity.y, dopplerVelocity.z);
    dropErrors();
    effectBindings.bindAll(source);
    return true;
}

void cAudioSource::unqueueAllBuffers() {
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    for (ALint i = 0; i < queued; ++i) {
        ALuint unqueued = 0;
        alSourceUnqueueBuffers(source, 1, &unqueued);
        dropErrors();
    }
    queuedPositions.clear();
}

// The name goes back to OpenAL, which may give it to another sound at once:
// the sound forgets it.
void cAudioSource::deleteOpenALSource() {
    sourceCreated = false;
    alSourceStop(source);
    unqueueAllBuffers();
    const ALuint name = source.exchange(0);
    alDeleteSources(1, &name);
    dropErrors();
}

void cAudioSource::freeOpenALObjects() {
    if (openALFreed) return;
    if (sourceCreated) {
        alSourceStop(source);
        unqueueAllBuffers();
        const ALuint name = source.exchange(0);
        alDeleteSources(1, &name);
    }
    alDeleteBuffers(kBufferCount, buffers);
    dropErrors();
    openALFreed = true;
}

bool cAudioSource::fill(ALuint buffer, BufferPositions& positions) {
    if (decoder == nullptr) return false;
    const AudioFormat format = decoder->getFormat();
    const int frameBytes = static_cast<int>(bytesPerFrame(format));
    positions = BufferPositions();
    positions.firstFrame = stream.frame();
    // Decoded straight into the block that goes to OpenAL: no heap use per fill.
    alignas(4) char block[kFillBytes];
    int total = 0;
    int failures = 0;
    // A looping stream that gives nothing right after a wrap (empty, or not
    // movable) ends the fill instead of asking for ever.
    bool wrappedSinceLastData = false;
    auto wrap = [&] {
        // A stream whose length is not a whole number of sample frames
        // ends in a partial one: it is dropped, so the copy after the wrap
        // starts on a whole frame and every sample keeps its bytes.
        total -= total % frameBytes;
        positions.noteWrap(total / frameBytes, stream.wrap());
        wrappedSinceLastData = true;
    };
    while (total < kFillBytes) {
        // A looping sound reads up to its loop end, then goes on at the loop
        // start within the same buffer: the wrap is sample-exact, whatever
        // the buffer boundaries.
        const int wanted = isLooping() ? stream.bytesBeforeLoopEnd(kFillBytes - total, frameBytes) : kFillBytes - total;
        const int got = wanted > 0 ? decoder->readAudioData(block + total, wanted) : 0;
        if (got > 0) {
            total += std::min(got, wanted);
            wrappedSinceLastData = false;
        } else if (got < 0) {
            if (++failures >= kReadFailuresThatStop) {
                stop();
                break;
            }
        } else if (isLooping() && !wrappedSinceLastData) {
            wrap();
        } else {
            break;
        }
    }
    // OpenAL takes only whole sample frames; a stray partial frame at the
    // very end of a stream would make it refuse the whole block.
    total -= total % frameBytes;
    if (total <= 0) return false;
    positions.frames = total / frameBytes;
    alBufferData(buffer, openALFormatOf(format), block, total, decoder->getFrequency());
    dropErrors();
    return true;
}

void cAudioSource::notify(cHandlerList<ISourceEventHandler>::Event event) {
    cScopedLock lock(mutex);
    eventHandlers.notify(event);
}

// Takes every buffer off the (stopped) source and queues as many as the
// decoder fills from where it stands.
void cAudioSource::queueFromDecoder() {
    alSourcei(source, AL_BUFFER, 0);
    dropErrors();
    ALsizei queued = 0;
    queuedPositions.clear();
    for (ALuint buffer : buffers) {
        BufferPositions positions;
        if (!fill(buffer, positions)) continue;
        ++queued;
        queuedPositions.push(positions);
    }
    // A fill that met its last decoder failure stopped the sound.
    if (sourceCreated) {
        alSourceQueueBuffers(source, queued, buffers);
        tailBuffer = queued > 0 ? buffers[queued - 1] : 0;
        dropErrors();
    }
}

// When the queue runs dry OpenAL stops the source by itself. The end is
// recorded once (the decoder rewound, onStop), by whichever comes first: the
// update pass, or a play or seek that must not act on a stream still
// standing at its end.
void cAudioSource::recordEndIfRanDry() {
    if (!sourceCreated || openALFreed) return;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED || lastState == AL_STOPPED) return;
    if (decoder != nullptr) decoder->setPosition(0, false);
    refillOnResume = false;
    notify(&ISourceEventHandler::onStop);
    lastState = AL_STOPPED;
}

bool cAudioSource::play(bool relative) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    if (openALFreed) return true;  // released: the buffers are gone
    // A lost device plays nothing more: nothing is made, read or queued.
    if (!isDeviceConnected(device)) return false;
    // A playing sound is left as it is: refilling would skip the audio that
    // is already queued, and replaying would restart the queue.
    if (isPlaying()) {
        effectBindings.rebindIfChanged(liveSource());
        notify(&ISourceEventHandler::onPlay);
        lastState = AL_PLAYING;
        scheduleService(kDueNow);
        return true;
    }
    // A sound that has just run dry replays from its start, even before the
    // update thread has seen the end.
    recordEndIfRanDry();
    const bool resumeAsQueued = isPaused() && !refillOnResume;
    if (!resumeAsQueued) {
        // With no source to be had, nothing is touched: the sound plays once
        // a source is free.
        if (!sourceCreated && !createOpenALSource(relative)) return false;
        if (isPaused()) alSourceStop(source);  // seeked while paused
        refillOnResume = false;
        queueFromDecoder();
    }
    if (!sourceCreated) return false;
    effectBindings.rebindIfChanged(liveSource());
    alSourcePlay(source);
    dropErrors();
    notify(&ISourceEventHandler::onPlay);
    lastState = AL_PLAYING;
    scheduleService(kDueNow);
    return true;
}

void cAudioSource::pause() {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    if (!sourceCreated || openALFreed) return;
    alSourcePause(source);
    dropErrors();
    notify(&ISourceEventHandler::onPause);
    lastState = AL_PAUSED;
    scheduleService(kNothingDue);
}

void cAudioSource::stop() {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    if (sourceCreated && !openALFreed) deleteOpenALSource();
    refillOnResume = false;
    if (decoder != nullptr) decoder->setPosition(0, false);
    dropErrors();
    notify(&ISourceEventHandler::onStop);
    lastState = AL_STOPPED;
    scheduleService(kNothingDue);
}

void cAudioSource::setLooping(const bool& shouldLoop) {
    cScopedLock lock(mutex);
    looping = shouldLoop;
    scheduleService(kDueNow);
}

bool cAudioSource::seek(const float& seconds, bool relative) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    if (decoder == nullptr || !decoder->isSeekingSupported()) return false;
    // Recorded first, the end of a sound that has just run dry (which
    // rewinds it) does not undo the seek.
    recordEndIfRanDry();
    if (!decoder->seek(seconds, relative)) return false;
    scheduleService(kDueNow);
    if (!sourceCreated || openALFreed) return true;
    if (isPaused()) {
        refillOnResume = true;
    } else if (isPlaying()) {
        // What is queued holds the old position: dropped, and refilled from
        // the new one, so the seek is heard at once.
        alSourceStop(source);
        queueFromDecoder();
        if (sourceCreated) {
            alSourcePlay(source);
            dropErrors();
        }
    }
    return true;
}

// The decoder's answers, under the lock because the update thread reads the
// same decoder. A sound without a decoder is invalid and answers nothing.
#define VELVOX_DECODER_QUERY(type, name, fallback)            \
    type cAudioSource::name() {                               \
        cScopedLock lock(mutex);                              \
        return decoder != nullptr ? decoder->name() : fallback; \
    }
VELVOX_DECODER_QUERY(bool, isSeekingSupported, false)
VELVOX_DECODER_QUERY(int, getFrequency, 0)
VELVOX_DECODER_QUERY(AudioFormat, getFormat, Mono8)
VELVOX_DECODER_QUERY(float, getTotalTime, 0.0f)
VELVOX_DECODER_QUERY(int, getTotalSize, 0)
VELVOX_DECODER_QUERY(int, getCompressedSize, 0)
VELVOX_DECODER_QUERY(float, getCurrentTime, 0.0f)
VELVOX_DECODER_QUERY(int, getCurrentPosition, 0)
VELVOX_DECODER_QUERY(int, getCurrentCompressedPosition, 0)
#undef VELVOX_DECODER_QUERY

bool cAudioSource::update() {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    bool active = true;
    if (!sourceCreated || openALFreed) return true;
    if (isValid() || isPlaying()) {
        // Changes of the attached filter and effects reach the source here, at
        // the latest: bound again only when their change counts moved.
        effectBindings.rebindIfChanged(liveSource());
        // A stopped source counts every queued buffer as processed: refilling
        // it would stream on unheard (a looping sound that starved, for ever).
        // It ends below like a finished sound.
        ALint processed = 0;
        if (sourceStateIs(AL_STOPPED)) {
            active = false;  // nothing more of it will play
        } else {
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        }
        for (ALint i = 0; i < processed && sourceCreated; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            queuedPositions.popFront();
            BufferPositions positions;
            active = fill(buffer, positions);
            // A fill that met its last decoder failure stopped the sound and
            // deleted its source: nothing is queued then.
            if (active && sourceCreated) {
                alSourceQueueBuffers(source, 1, &buffer);
                queuedPositions.push(positions);
                tailBuffer = buffer;
            }
            dropErrors();
        }
        notify(&ISourceEventHandler::onUpdate);
    }
    recordEndIfRanDry();
    nextServiceAt = nextServiceFromQueue();
    return active;
}

bool cAudioSource::setLoopPoints(const float& startSeconds, const float& endSeconds) {
    cScopedLock lock(mutex);
    return stream.setLoop(startSeconds, endSeconds);
}

void cAudioSource::clearLoopPoints() {
    cScopedLock lock(mutex);
    stream.clearLoop();
}

bool cAudioSource::getLoopPoints(float& startSeconds, float& endSeconds) {
    cScopedLock lock(mutex);
    return stream.loopSeconds(startSeconds, endSeconds);
}

bool cAudioSource::getFileLoopPoints(float& startSeconds, float& endSeconds) {
    cScopedLock lock(mutex);
    return stream.fileLoopSeconds(startSeconds, endSeconds);
}

// AL_SAMPLE_OFFSET counts from the first buffer still queued; the queue's
// record turns it into the frame of the stream. A sound that is not playing
// from its queue (none, run dry, or seeked while paused, so the queue will
// be refilled) stands where its decoder stands.
float cAudioSource::getPlaybackTime() {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    int64_t frame = stream.frame();
    if (sourceCreated && !openALFreed && !refillOnResume) {
        ALint state = 0, offset = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
            queuedPositions.frameAt(offset, frame);
        }
        dropErrors();
    }
    return static_cast<float>(stream.timeOf(frame));
}

void cAudioSource::release() {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    freeOpenALObjects();
    scheduleService(kNothingDue);
    notify(&ISourceEventHandler::onRelease);
}

void cAudioSource::registerEventHandler(ISourceEventHandler* handler) {
    // Locked because the update thread walks the list while it notifies.
    cScopedLock lock(mutex);
    eventHandlers.add(handler);
}

void cAudioSource::unregisterEventHandler(ISourceEventHandler* handler) {
    cScopedLock lock(mutex);
    eventHandlers.remove(handler);
}

void cAudioSource::unregisterAllEventHandlers() {
    cScopedLock lock(mutex);
    eventHandlers.clear();
}

// Each binds on the live source, if any, before the replaced filter or
// effect is let go (its last reference may delete it, and OpenAL refuses to
// delete an effect slot that a source still feeds).
bool cAudioSource::attachEffect(unsigned int slot, IEffect* effect) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    if (slot >= maxEffectSlots) return false;
    effectBindings.setEffect(slot, effect, liveSource());
    scheduleService(kDueNow);
    return true;
}

void cAudioSource::removeEffect(unsigned int slot) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    if (slot >= maxEffectSlots) return;
    effectBindings.setEffect(slot, nullptr, liveSource());
    scheduleService(kDueNow);
}

bool cAudioSource::attachFilter(IFilter* newFilter) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    effectBindings.setFilter(newFilter, liveSource());
    scheduleService(kDueNow);
    return true;
}

void cAudioSource::removeFilter() {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    effectBindings.setFilter(nullptr, liveSource());
    scheduleService(kDueNow);
}

// Spatial and mix properties: stored always, passed on while the OpenAL
// source exists, and sent in one go when it is created.

void cAudioSource::setFloatProperty(ALenum parameter, float value, float& field) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    if (sourceCreated && !openALFreed) {
        alSourcef(source, parameter, value);
        dropErrors();
    }
    field = value;
}

void cAudioSource::setVectorProperty(ALenum parameter, const cVector3& value, cVector3& field) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    if (sourceCreated && !openALFreed) {
        alSource3f(source, parameter, value.x, value.y, value.z);
        dropErrors();
    }
    field = value;
}

void cAudioSource::setStrength(const float& value) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    strength = value;
    if (sourceCreated && !openALFreed) {
        alSourcef(source, AL_ROLLOFF_FACTOR, rolloffFor(value));
        dropErrors();
    }
}

void cAudioSource::setMinDistance(const float& value) { setFloatProperty(AL_REFERENCE_DISTANCE, value, minDistance); }
void cAudioSource::setMaxDistance(const float& value) { setFloatProperty(AL_MAX_DISTANCE, value, maxDistance); }
// The pitch sets how fast the queue drains: the next service is planned anew.
void cAudioSource::setPitch(const float& value) {
    setFloatProperty(AL_PITCH, value, pitch);
    scheduleService(kDueNow);
}
void cAudioSource::setVolume(const float& value) { setFloatProperty(AL_GAIN, value, volume); }
void cAudioSource::setMinVolume(const float& value) { setFloatProperty(AL_MIN_GAIN, value, minVolume); }
void cAudioSource::setMaxVolume(const float& value) { setFloatProperty(AL_MAX_GAIN, value, maxVolume); }
void cAudioSource::setInnerConeAngle(const float& value) { setFloatProperty(AL_CONE_INNER_ANGLE, value, innerConeAngle); }
void cAudioSource::setOuterConeAngle(const float& value) { setFloatProperty(AL_CONE_OUTER_ANGLE, value, outerConeAngle); }
void cAudioSource::setOuterConeVolume(const float& value) { setFloatProperty(AL_CONE_OUTER_GAIN, value, outerConeVolume); }
void cAudioSource::setDopplerFactor(const float& value) { setFloatProperty(AL_DOPPLER_FACTOR, value, dopplerFactor); }

void cAudioSource::setPosition(const cVector3& value) { setVectorProperty(AL_POSITION, value, position); }
void cAudioSource::setVelocity(const cVector3& value) { setVectorProperty(AL_VELOCITY, value, velocity); }
void cAudioSource::setDirection(const cVector3& value) { setVectorProperty(AL_DIRECTION, value, direction); }
void cAudioSource::setDopplerVelocity(const cVector3& value) {
    setVectorProperty(AL_DOPPLER_VELOCITY, value, dopplerVelocity);
}

void cAudioSource::move(const cVector3& newPosition) {
    cContextScope scope(context);
    cScopedLock lock(mutex);
    const cVector3 displacement = newPosition - getPosition();
    if (sourceCreated && !openALFreed) {
        alSource3f(source, AL_VELOCITY, displacement.x, displacement.y, displacement.z);
        alSource3f(source, AL_POSITION, newPosition.x, newPosition.y, newPosition.z);
        dropErrors();
    }
    position = newPosition;
    velocity = displacement;
}

}  // namespace velvox
