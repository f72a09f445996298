#pragma once

#include <AL/al.h>
#include <AL/alc.h>

namespace velvox_test {

// Plays a looping sine tone on an OpenAL output device (the default one unless
// named), for tests that record what is played.
class TonePlayer {
public:
    explicit TonePlayer(const char* deviceName = nullptr);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    bool isOpen() const { return source != 0; }
    // Starts (or switches to) a tone of this frequency at the given level.
    bool play(double frequency, double amplitude = 0.5);
    void stop();

private:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    ALuint buffer = 0;
};

}  // namespace velvox_test
