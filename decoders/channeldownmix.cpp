/*
 * Folds interleaved float frames of 1 to 8 channels into 16-bit mono or stereo. Each constructor
 * clamps the count and picks one role per channel: the reported roles when all are placeable,
 * otherwise the usual layout for the count and order. setRoles turns each role into left and right
 * gains through gainsOf, and normalise then scales them. mix only reads the two gain tables; a
 * mono stream skips the sums and is converted sample by sample.
 */
#include "decoders/channeldownmix.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velvox {

namespace {

// These are amplitude factors: 1/√2 is -3 dB and 0.5 is -6 dB.
constexpr float kMinus3dB = 0.70710678f;
constexpr float kMinus6dB = 0.5f;

struct Gains {
    float left;
    float right;
};

// How much of one channel goes to each output side, by its role.
Gains gainsOf(int role) {
    switch (role) {
        case SF_CHANNEL_MAP_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
            return {1.0f, 0.0f};
        case SF_CHANNEL_MAP_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
            return {0.0f, 1.0f};
        case SF_CHANNEL_MAP_MONO:
        case SF_CHANNEL_MAP_CENTER:
        case SF_CHANNEL_MAP_FRONT_CENTER:
        case SF_CHANNEL_MAP_AMBISONIC_B_W:
            return {kMinus3dB, kMinus3dB};
        case SF_CHANNEL_MAP_REAR_LEFT:
        case SF_CHANNEL_MAP_SIDE_LEFT:
        case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
        case SF_CHANNEL_MAP_TOP_REAR_LEFT:
            return {kMinus3dB, 0.0f};
        case SF_CHANNEL_MAP_REAR_RIGHT:
        case SF_CHANNEL_MAP_SIDE_RIGHT:
        case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
        case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
            return {0.0f, kMinus3dB};
        case SF_CHANNEL_MAP_REAR_CENTER:
        case SF_CHANNEL_MAP_TOP_CENTER:
        case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
        case SF_CHANNEL_MAP_TOP_REAR_CENTER:
            return {kMinus6dB, kMinus6dB};
        default:  // LFE, and the directional ambisonic components
            return {0.0f, 0.0f};
    }
}

// A role libsndfile may report that this table has no place for.
bool isPlaceable(int role) { return role > SF_CHANNEL_MAP_INVALID && role < SF_CHANNEL_MAP_MAX; }

constexpr int L = SF_CHANNEL_MAP_LEFT, R = SF_CHANNEL_MAP_RIGHT, C = SF_CHANNEL_MAP_CENTER,
              LFE = SF_CHANNEL_MAP_LFE, BL = SF_CHANNEL_MAP_REAR_LEFT, BR = SF_CHANNEL_MAP_REAR_RIGHT,
              BC = SF_CHANNEL_MAP_REAR_CENTER, SL = SF_CHANNEL_MAP_SIDE_LEFT, SR = SF_CHANNEL_MAP_SIDE_RIGHT;

// The usual layouts for 3 to 8 channels (index: count - 3). WAV order follows
// the speaker bits of WAVE_FORMAT_EXTENSIBLE; Vorbis order is the one every
// Vorbis stream uses, which Opus shares.
constexpr int kWaveLayouts[6][8] = {
    {L, R, C},
    {L, R, BL, BR},
    {L, R, C, BL, BR},
    {L, R, C, LFE, BL, BR},
    {L, R, C, LFE, BC, SL, SR},
    {L, R, C, LFE, BL, BR, SL, SR},
};
// Rows shorter than 8 are zero-filled; setRoles reads only the first channelCount entries, so the
// padding is never looked up.
constexpr int kVorbisLayouts[6][8] = {
    {L, C, R},
    {L, R, BL, BR},
    {L, C, R, BL, BR},
    {L, C, R, BL, BR, LFE},
    {L, C, R, SL, SR, BC, LFE},
    {L, C, R, SL, SR, BL, BR, LFE},
};

constexpr int kMono[] = {SF_CHANNEL_MAP_MONO};
constexpr int kStereo[] = {L, R};

// Expects channels already clamped to 1..8. For example, 6 channels in Vorbis order give row 3: L
// C R BL BR LFE.
const int* usualLayout(int channels, cChannelDownmix::Order order) {
    if (channels == 1) return kMono;
    if (channels == 2) return kStereo;
    const auto& layouts = order == cChannelDownmix::Order::Vorbis ? kVorbisLayouts : kWaveLayouts;
    return layouts[channels - 3];
}

// A count of 0 or less becomes 1, and 12 becomes 8.
int clampToChannels(int channels) { return std::clamp(channels, 1, cChannelDownmix::kMaxChannels); }

}  // namespace

cChannelDownmix::cChannelDownmix(int channels, Order order) : channelCount(clampToChannels(channels)) {
    setRoles(usualLayout(channelCount, order));
}

cChannelDownmix::cChannelDownmix(int channels, const int* roles, Order fallback)
    : channelCount(clampToChannels(channels)) {
    // Reported roles are used only when clamping left the count unchanged, the stream has more
    // than two channels and every role is placeable. So 10 channels, clamped to 8, take the usual
    // 8-channel layout, and mono or stereo always take kMono or kStereo.
    const bool placeable = roles != nullptr && channels == channelCount && channelCount > 2 &&
                           std::all_of(roles, roles + channelCount, isPlaceable);
    setRoles(placeable ? roles : usualLayout(channelCount, fallback));
}

void cChannelDownmix::setRoles(const int* roles) {
    // right stays all zero from its initialiser and normalise is skipped, so mono keeps a gain of
    // exactly 1.
    if (channelCount == 1) {
        left[0] = 1.0f;  // a mono stream stays mono, at its level
        return;
    }
    for (int channel = 0; channel < channelCount; ++channel) {
        const Gains gains = gainsOf(roles[channel]);
        left[channel] = gains.left;
        right[channel] = gains.right;
    }
    normalise();
}

void cChannelDownmix::normalise() {
    float leftSum = 0.0f;
    float rightSum = 0.0f;
    for (int channel = 0; channel < channelCount; ++channel) {
        leftSum += left[channel];
        rightSum += right[channel];
    }
    // For 5.1 in WAV order, each side sums to 1 + 0.7071 + 0.7071 = 2.4142, so front left becomes
    // 0.4142 and centre 0.2929.
    const float loudest = std::max(leftSum, rightSum);
    // Plain stereo sums to 1 per side and is left as it is; gains are never raised.
    if (loudest <= 1.0f) return;
    // One divisor for both sides keeps their balance.
    for (int channel = 0; channel < channelCount; ++channel) {
        left[channel] /= loudest;
        right[channel] /= loudest;
    }
}

namespace {

// A float file can hold NaN, which has no 16-bit value: it becomes silence.
int16_t toSixteenBit(float value) {
    if (std::isnan(value)) return 0;
    // nearbyint rounds in the current mode, nearest-even by default: 0.5 gives 16384, and 1.0
    // gives 32768, which the clamp turns into 32767.
    const float scaled = std::nearbyint(value * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

}  // namespace

// input must hold frames times channelCount floats, and output frames times outputChannels()
// samples.
void cChannelDownmix::mix(const float* input, int frames, int16_t* output) const {
    // The caller's buffer need not be aligned for 16-bit stores.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(output);
    auto put = [&bytes](int16_t sample) {
        std::memcpy(bytes, &sample, sizeof sample);
        bytes += sizeof sample;
    };
    if (channelCount == 1) {
        for (int frame = 0; frame < frames; ++frame) put(toSixteenBit(input[frame]));
        return;
    }
    // input steps a whole frame each time, so the channel index stays relative to the current
    // frame.
    for (int frame = 0; frame < frames; ++frame, input += channelCount) {
        float leftSum = 0.0f;
        float rightSum = 0.0f;
        for (int channel = 0; channel < channelCount; ++channel) {
            leftSum += left[channel] * input[channel];
            rightSum += right[channel] * input[channel];
        }
        put(toSixteenBit(leftSum));
        put(toSixteenBit(rightSum));
    }
}

}  // namespace velvox
