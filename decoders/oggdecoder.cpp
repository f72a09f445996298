#include "decoders/oggdecoder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <cstdio>

#include "decoders/narrowing.h"

namespace velvox {

namespace {

// vorbisfile's callbacks, handed the decoder's data source.

size_t readFromSource(void* output, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    const size_t requested = size * count;
    const int wanted = requested > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(requested);
    const int got = static_cast<IDataSource*>(source)->read(output, wanted);
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

// Reports success whatever the source made of the move, so vorbisfile treats
// every source as seekable; it only asks for offsets inside the stream. An
// offset beyond the source's 32-bit positions cannot even be tried, and fails.
int seekInSource(void* source, ogg_int64_t offset, int whence) {
    IDataSource* data = static_cast<IDataSource*>(source);
    if (offset < INT_MIN || offset > INT_MAX) return -1;
    const int amount = static_cast<int>(offset);
    switch (whence) {
        case SEEK_SET:
            data->seek(amount, false);
            break;
        case SEEK_CUR:
            data->seek(amount, true);
            break;
        case SEEK_END:
            data->seek(clampToInt(static_cast<int64_t>(data->getSize()) + amount), false);
            break;
        default:
            break;
    }
    return 0;
}

// The source stays with the decoder, whose base drops it.
int closeSource(void*) { return 0; }

long tellSource(void* source) { return static_cast<IDataSource*>(source)->getCurrentPos(); }

constexpr int kBytesPerSample = 2;
// Link -1 means the current link to ov_info and ov_comment, and the whole
// stream, all links together, to the total queries.
constexpr int kCurrentLink = -1;
constexpr int kAllLinks = -1;

// Samples over all channels from a count of sample frames. The frame counts
// come from granule positions stored in the stream, so they can be anything.
int samplesOverChannels(ogg_int64_t frames, int channels) {
    return truncateToInt(static_cast<double>(frames) * channels);
}

}  // namespace

cOggDecoder::cOggDecoder(IDataSource* source) : IAudioDecoder(source) {
    callbacks.read_func = readFromSource;
    callbacks.seek_func = seekInSource;
    callbacks.close_func = closeSource;
    callbacks.tell_func = tellSource;
    if (dataSource == nullptr) return;
    valid = ov_open_callbacks(dataSource, &stream, nullptr, 0, callbacks) == 0;
    if (valid) {
        info = ov_info(&stream, kCurrentLink);
        comment = ov_comment(&stream, kCurrentLink);
        valid = info != nullptr && info->channels > 0;
    }
    if (!valid) return;
    outputChannels = info->channels == 1 ? 1 : 2;
    rate = info->rate;
    mix = cChannelMix(info->channels, outputChannels);
    plainStream = info->channels == outputChannels && ov_seekable(&stream) != 0 && ov_streams(&stream) == 1;
    measurePlayableLinks();
    readLoopComments();
}

void cOggDecoder::readLoopComments() {
    if (comment == nullptr || comment->user_comments == nullptr) return;
    std::vector<std::string> comments;
    for (int i = 0; i < comment->comments; ++i) {
        if (comment->user_comments[i] == nullptr || comment->comment_lengths[i] < 0) continue;
        comments.emplace_back(comment->user_comments[i], static_cast<size_t>(comment->comment_lengths[i]));
    }
    hasLoop = loopFromComments(comments, playableFrames, loopFrames);
}

// vorbisfile leaves the state cleared after a failed open, and the state
// starts zeroed when no open was tried, so clearing is safe either way.
cOggDecoder::~cOggDecoder() { ov_clear(&stream); }

void cOggDecoder::measurePlayableLinks() {
    const long links = ov_streams(&stream);
    for (long link = 0; link < links; ++link) {
        const vorbis_info* linkInfo = ov_info(&stream, static_cast<int>(link));
        const ogg_int64_t frames = ov_pcm_total(&stream, static_cast<int>(link));
        if (linkInfo == nullptr || linkInfo->rate != rate || frames < 0) break;
        playableFrames += frames;
        playableSeconds += ov_time_total(&stream, static_cast<int>(link));
        ++playableLinks;
    }
}

int cOggDecoder::outputSamples(ogg_int64_t frames) const {
    return samplesOverChannels(std::clamp<ogg_int64_t>(frames, 0, playableFrames), outputChannels);
}

const cChannelMix& cOggDecoder::mixFor(int channels) {
    if (mix.inputChannels() != channels) mix = cChannelMix(channels, outputChannels);
    return mix;
}

AudioFormat cOggDecoder::getFormat() {
    if (!valid) return Mono8;
    return outputChannels == 1 ? Mono16 : Stereo16;
}

int cOggDecoder::getFrequency() { return valid ? clampToInt(rate) : 0; }

bool cOggDecoder::isSeekingSupported() { return valid && ov_seekable(&stream) != 0; }

int cOggDecoder::readAudioData(void* output, int amount) {
    if (!valid || ended) return 0;
    const int frameBytes = kBytesPerSample * outputChannels;
    const int frames = amount / frameBytes;
    if (frames <= 0) return 0;
    int link = 0;
    if (plainStream) {
        // The same samples the float path gives, converted by vorbisfile
        // itself at less cost; always whole frames.
        constexpr int kLittleEndian = 0, kSigned = 1;
        return static_cast<int>(ov_read(&stream, static_cast<char*>(output), frames * frameBytes, kLittleEndian,
                                        kBytesPerSample, kSigned, &link));
    }
    float** pcm = nullptr;
    const long got = ov_read_float(&stream, &pcm, frames, &link);
    if (got <= 0) return static_cast<int>(got);
    const vorbis_info* current = ov_info(&stream, kCurrentLink);
    if (current == nullptr || current->rate != rate || current->channels <= 0) {
        // Played at this rate, the link would sound at the wrong speed.
        ended = true;
        return 0;
    }
    const int delivered = static_cast<int>(std::min<long>(got, frames));
    mixFor(current->channels).mix(pcm, delivered, static_cast<unsigned char*>(output));
    return delivered * frameBytes;
}

bool cOggDecoder::setPosition(int position, bool /*relative*/) {
    if (!isSeekingSupported()) return false;
    if (ov_raw_seek(&stream, static_cast<ogg_int64_t>(position)) != 0) return false;
    ended = false;
    return true;
}

bool cOggDecoder::seek(float seconds, bool relative) {
    if (!isSeekingSupported()) return false;
    const double target = relative ? static_cast<float>(ov_time_tell(&stream)) + seconds : seconds;
    // Links of another rate do not play, so no seek lands in them.
    if (target > playableSeconds) return false;
    if (ov_time_seek(&stream, target) != 0) return false;
    ended = false;
    return true;
}

float cOggDecoder::getTotalTime() { return valid ? static_cast<float>(playableSeconds) : 0.0f; }

int cOggDecoder::getTotalSize() { return valid ? outputSamples(playableFrames) : 0; }

int cOggDecoder::getCompressedSize() { return valid ? clampToInt(ov_raw_total(&stream, kAllLinks)) : 0; }

float cOggDecoder::getCurrentTime() {
    if (!valid) return 0.0f;
    return static_cast<float>(std::clamp(ov_time_tell(&stream), 0.0, playableSeconds));
}

int cOggDecoder::getCurrentPosition() { return valid ? outputSamples(ov_pcm_tell(&stream)) : 0; }

int64_t cOggDecoder::currentFrame() { return valid ? std::clamp<ogg_int64_t>(ov_pcm_tell(&stream), 0, playableFrames) : 0; }

// Sample-exact: vorbisfile decodes from the page before the frame and
// drops what comes before it.
bool cOggDecoder::seekFrame(int64_t frame) {
    if (!isSeekingSupported()) return false;
    if (ov_pcm_seek(&stream, std::clamp<ogg_int64_t>(frame, 0, playableFrames)) != 0) return false;
    ended = false;
    return true;
}

double cOggDecoder::timeOfFrame(int64_t frame) { return rate > 0 ? static_cast<double>(frame) / rate : 0.0; }

int64_t cOggDecoder::frameAtTime(double seconds) {
    if (!(seconds > 0.0) || rate <= 0) return 0;
    return std::llround(std::min(seconds * rate, 9e15));
}

bool cOggDecoder::fileLoop(LoopFrames& loop) {
    if (hasLoop) loop = loopFrames;
    return hasLoop;
}

int cOggDecoder::getCurrentCompressedPosition() { return valid ? clampToInt(ov_raw_tell(&stream)) : 0; }

}  // namespace velvox
