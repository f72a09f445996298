#pragma once

#include <cstdint>

namespace velvox {

// Turns float samples into 16-bit ones, mono and stereo as they are, and
// folds a stream of 3 to 8 channels into stereo with the usual broadcast
// coefficients: front left and right at full level, centre and surrounds at
// -3 dB (0.7071), a back centre at -6 dB into each side, the low-frequency
// channel dropped. The gains are then scaled down together so that the
// louder output side sums to at most 1: a full-scale input on every channel
// cannot clip.
class cChannelDownmix {
public:
    // Where the channels of a stream come from when the file does not say.
    enum class Order {
        Wave,    // WAV, FLAC, AIFF, CAF...: L R C LFE BL BR SL SR
        Vorbis,  // Ogg Vorbis and Opus: L C R, then surrounds, LFE last
    };

    static constexpr int kMaxChannels = 8;

    // A downmix for the usual layout of that many channels in that order.
    cChannelDownmix(int channels, Order order);
    // A downmix for channels whose roles libsndfile reported (its
    // SF_CHANNEL_MAP_* values). Roles it cannot place fall back to the
    // usual layout for the count.
    cChannelDownmix(int channels, const int* roles, Order fallback);

    int channels() const { return channelCount; }
    // 1 for a mono stream, 2 for every other.
    int outputChannels() const { return channelCount == 1 ? 1 : 2; }

    // The share of a channel in the left and right output (for a mono
    // stream, left is its only output).
    float leftGain(int channel) const { return left[channel]; }
    float rightGain(int channel) const { return right[channel]; }

    // Mixes frames of interleaved float samples (full scale 1.0) into
    // interleaved 16-bit samples of outputChannels(), clamping what a
    // louder-than-full-scale input would push past the 16-bit range.
    void mix(const float* input, int frames, int16_t* output) const;

private:
    void setRoles(const int* roles);
    void normalise();

    int channelCount;
    float left[kMaxChannels] = {};
    float right[kMaxChannels] = {};
};

}  // namespace velvox
