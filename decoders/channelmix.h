#pragma once


namespace velvox {

// Turns planar float samples of a Vorbis stream (any channel count, in the
// Vorbis channel order) into interleaved 16-bit samples of one or two output
// channels.
//
// More than two channels are mixed down with cChannelDownmix's coefficients
// for the Vorbis channel order (front left and right as they are, centre and
// surrounds at -3 dB, the rear centre of 6.1 at -6 dB into both sides, LFE
// left out, scaled so that a downmix never clips); this class adds the
// planar input and vorbisfile's exact sample conversion. Mono goes to both sides of stereo; stereo to mono is the mean
// of the two.
class cChannelMix {
public:
    static constexpr int kMaxOutputChannels = 2;

    // inputChannels >= 1; outputChannels 1 or 2.
    cChannelMix(int inputChannels, int outputChannels);

    // Writes frames frames of interleaved 16-bit little-endian output
    // (output need not be aligned), converted as vorbisfile's own ov_read
    // converts, so one or two channels come out exactly as it gives them.
    void mix(float* const* input, int frames, unsigned char* output) const;

    int inputChannels() const { return inputs; }

private:
    static constexpr int kMaxMixedChannels = 8;

    int inputs;
    int outputs;
    // gain[o][i]: share of input i in output o, for up to 8 inputs; more
    // inputs (an order Vorbis leaves to the application) are averaged.
    float gain[kMaxOutputChannels][kMaxMixedChannels] = {};
};

}  // namespace velvox
