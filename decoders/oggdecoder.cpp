#include "decoders/oggdecoder.h"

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

constexpr int kLittleEndian = 0;
constexpr int kSixteenBit = 2;
constexpr int kSigned = 1;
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
        valid = info != nullptr;
    }
}

// vorbisfile leaves the state cleared after a failed open, and the state
// starts zeroed when no open was tried, so clearing is safe either way.
cOggDecoder::~cOggDecoder() { ov_clear(&stream); }

int cOggDecoder::channelCount() const { return valid ? info->channels : 0; }

AudioFormat cOggDecoder::getFormat() {
    if (!valid) return Mono8;
    return channelCount() == 1 ? Mono16 : Stereo16;
}

int cOggDecoder::getFrequency() { return valid ? clampToInt(info->rate) : 0; }

bool cOggDecoder::isSeekingSupported() { return valid && ov_seekable(&stream) != 0; }

int cOggDecoder::readAudioData(void* output, int amount) {
    if (!valid) return 0;
    int section = 0;
    return static_cast<int>(
        ov_read(&stream, static_cast<char*>(output), amount, kLittleEndian, kSixteenBit, kSigned, &section));
}

bool cOggDecoder::setPosition(int position, bool /*relative*/) {
    if (!isSeekingSupported()) return false;
    return ov_raw_seek(&stream, static_cast<ogg_int64_t>(position)) == 0;
}

bool cOggDecoder::seek(float seconds, bool relative) {
    if (!isSeekingSupported()) return false;
    const double target = relative ? static_cast<float>(ov_time_tell(&stream)) + seconds : seconds;
    return ov_time_seek(&stream, target) == 0;
}

float cOggDecoder::getTotalTime() { return valid ? static_cast<float>(ov_time_total(&stream, kAllLinks)) : 0.0f; }

int cOggDecoder::getTotalSize() {
    return valid ? samplesOverChannels(ov_pcm_total(&stream, kAllLinks), channelCount()) : 0;
}

int cOggDecoder::getCompressedSize() { return valid ? clampToInt(ov_raw_total(&stream, kAllLinks)) : 0; }

float cOggDecoder::getCurrentTime() { return valid ? static_cast<float>(ov_time_tell(&stream)) : 0.0f; }

int cOggDecoder::getCurrentPosition() {
    return valid ? samplesOverChannels(ov_pcm_tell(&stream), channelCount()) : 0;
}

int cOggDecoder::getCurrentCompressedPosition() { return valid ? clampToInt(ov_raw_tell(&stream)) : 0; }

}  // namespace velvox
