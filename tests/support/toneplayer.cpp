/*
 * Owns one OpenAL device, context, source and buffer. The constructor acquires them in that order
 * and stops at the first failure, leaving source 0 so that play refuses to run. Each play makes
 * its context current, replaces the buffer with one second of a fresh tone and loops it. The
 * destructor releases everything in reverse order.
 */
#include "support/toneplayer.h"

#include "support/signal.h"

namespace velvox_test {

namespace {
constexpr unsigned int kToneRate = 44100;
}

TonePlayer::TonePlayer(const char* deviceName) {
    device = alcOpenDevice(deviceName);
    if (device == nullptr) return;
    context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) return;
    alGenSources(1, &source);
    // A failed generation leaves source at 0, which isOpen and play both treat as closed.
    if (alGetError() != AL_NO_ERROR) source = 0;
}

TonePlayer::~TonePlayer() {
    if (context != nullptr) alcMakeContextCurrent(context);
    stop();
    if (source != 0) alDeleteSources(1, &source);
    if (buffer != 0) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) alcDestroyContext(context);
    if (device != nullptr) alcCloseDevice(device);
}

bool TonePlayer::play(double frequency, double amplitude) {
    if (source == 0) return false;
    // The context is made current on every call, since another context may have become current
    // after construction.
    alcMakeContextCurrent(context);
    // The old buffer is detached from the source first, so it can then be deleted.
    stop();
    if (buffer != 0) alDeleteBuffers(1, &buffer);
    alGenBuffers(1, &buffer);
    // Whole periods in one second, so the loop joins without a click.
    const std::vector<int16_t> tone = makeTone(frequency, amplitude, kToneRate, kToneRate);
    // The size is in bytes: 44100 16-bit samples make 88200 bytes.
    alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2), kToneRate);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, AL_TRUE);
    alSourcePlay(source);
    return alGetError() == AL_NO_ERROR;
}

void TonePlayer::stop() {
    if (source == 0) return;
    alSourceStop(source);
    // Unbinding the buffer lets a later play or the destructor delete it.
    alSourcei(source, AL_BUFFER, 0);
}

}  // namespace velvox_test
