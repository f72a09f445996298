#include "decoders/channelmix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decoders/channeldownmix.h"

namespace velvox {

namespace {

// The conversion vorbisfile's ov_read applies (scale by 2^15, round to
// nearest with ties to even, clamp), so that unmixed output is bit for bit
// what vorbisfile gives; stored little-endian. Adding and taking away 1.5 *
// 2^23 rounds a float of magnitude below 2^22 to an integer in the current
// (nearest-even) rounding mode without a library call.
inline void putSample(float value, unsigned char* target) {
    constexpr float kRounder = 12582912.0f;
    float scaled = value * 32768.f;
    // NaN goes to the bottom, as it does in vorbisfile.
    if (!(scaled > -32768.f)) scaled = -32768.f;
    if (scaled > 32767.f) scaled = 32767.f;
    const auto sample = static_cast<int16_t>((scaled + kRounder) - kRounder);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(target, &sample, sizeof(sample));  // one store, wherever target is
#else
    target[0] = static_cast<unsigned char>(sample & 0xFF);
    target[1] = static_cast<unsigned char>((sample >> 8) & 0xFF);
#endif
}
constexpr int kBytesPerSample = 2;

}  // namespace

cChannelMix::cChannelMix(int inputChannels, int outputChannels)
    : inputs(inputChannels < 1 ? 1 : inputChannels), outputs(outputChannels == 1 ? 1 : 2) {
    float left[kMaxMixedChannels] = {};
    float right[kMaxMixedChannels] = {};
    if (inputs == 1) {
        left[0] = right[0] = 1;
    } else if (inputs <= kMaxMixedChannels) {
        // The same fold as every other decoder's, for the Vorbis channel
        // order of each count.
        const cChannelDownmix fold(inputs, cChannelDownmix::Order::Vorbis);
        for (int i = 0; i < inputs; ++i) {
            left[i] = fold.leftGain(i);
            right[i] = fold.rightGain(i);
        }
    }
    // More than 8 channels have no order Vorbis defines: averaged (below).
    for (int i = 0; i < kMaxMixedChannels && i < inputs; ++i) {
        if (outputs == 2) {
            gain[0][i] = left[i];
            gain[1][i] = right[i];
        } else {
            gain[0][i] = inputs == 1 ? 1.0f : (left[i] + right[i]) / 2;
        }
    }
}

void cChannelMix::mix(float* const* input, int frames, unsigned char* output) const {
    const int frameBytes = kBytesPerSample * outputs;
    if (inputs == outputs) {
        // Nothing to mix: vorbisfile's own conversion, channel by channel.
        for (int c = 0; c < inputs; ++c) {
            const float* source = input[c];
            unsigned char* target = output + kBytesPerSample * c;
            for (int f = 0; f < frames; ++f, target += frameBytes) putSample(source[f], target);
        }
        return;
    }
    for (int f = 0; f < frames; ++f) {
        unsigned char* frame = output + f * frameBytes;
        if (inputs > kMaxMixedChannels) {
            float sum = 0;
            for (int c = 0; c < inputs; ++c) sum += input[c][f];
            for (int o = 0; o < outputs; ++o) putSample(sum / static_cast<float>(inputs), frame + kBytesPerSample * o);
            continue;
        }
        for (int o = 0; o < outputs; ++o) {
            float sum = 0;
            for (int c = 0; c < inputs; ++c) sum += gain[o][c] * input[c][f];
            putSample(sum, frame + kBytesPerSample * o);
        }
    }
}

}  // namespace velvox
