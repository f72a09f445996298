#include "decoders/sndfiledecoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "decoders/narrowing.h"

namespace velvox {

namespace {

// libsndfile's virtual I/O, handed the decoder's data source.

sf_count_t sourceLength(void* source) { return static_cast<IDataSource*>(source)->getSize(); }

// Returns the position reached, as fseek-and-ftell would; a target before
// the start or beyond what a data source can address fails without moving.
sf_count_t seekInSource(sf_count_t offset, int whence, void* source) {
    IDataSource* data = static_cast<IDataSource*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = data->getCurrentPos();
    else if (whence == SEEK_END) base = data->getSize();
    else if (whence != SEEK_SET) return -1;
    if (offset < INT64_MIN / 2 || offset > INT64_MAX / 2) return -1;
    const int64_t target = base + offset;
    if (target < 0 || target > INT_MAX) return -1;
    data->seek(static_cast<int>(target), false);
    return data->getCurrentPos();
}

sf_count_t readFromSource(void* output, sf_count_t count, void* source) {
    if (count <= 0) return 0;
    const int wanted = count > INT_MAX ? INT_MAX : static_cast<int>(count);
    const int got = static_cast<IDataSource*>(source)->read(output, wanted);
    return got > 0 ? got : 0;
}

// The decoder only reads.
sf_count_t refuseWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t tellSource(void* source) { return static_cast<IDataSource*>(source)->getCurrentPos(); }

// What OpenAL Soft and the sound source can play: a positive rate it can
// resample from, and channels that fold into stereo.
constexpr int kHighestRate = 768000;

bool isPlayable(const SF_INFO& info) {
    return info.channels >= 1 && info.channels <= cChannelDownmix::kMaxChannels && info.samplerate >= 1 &&
           info.samplerate <= kHighestRate && info.frames > 0;
}

// Ogg streams (Vorbis, Opus) order their channels the Vorbis way unless the
// file says otherwise; every other container the WAV way.
cChannelDownmix::Order usualOrder(const SF_INFO& info) {
    return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG ? cChannelDownmix::Order::Vorbis
                                                                : cChannelDownmix::Order::Wave;
}

bool hasFloatSamples(const SF_INFO& info) {
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    return encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;
}

}  // namespace

cSndfileDecoder::cSndfileDecoder(IDataSource* source) : IAudioDecoder(source) {
    io.get_filelen = sourceLength;
    io.seek = seekInSource;
    io.read = readFromSource;
    io.write = refuseWrite;
    io.tell = tellSource;
    if (dataSource == nullptr || !dataSource->isValid()) return;
    if (!dataSource->seek(0, false)) return;
    file = sf_open_virtual(&io, SFM_READ, &info, dataSource);
    if (file == nullptr) return;
    if (!isPlayable(info)) {
        sf_close(file);
        file = nullptr;
        return;
    }
    // Samples that a codec decodes as floats beyond full scale are clipped
    // into 16 bits instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (info.channels > 2 || hasFloatSamples(info)) {
        int roles[cChannelDownmix::kMaxChannels] = {};
        const bool mapped =
            sf_command(file, SFC_GET_CHANNEL_MAP_INFO, roles, static_cast<int>(sizeof(int) * info.channels)) ==
            SF_TRUE;
        throughFloat.emplace(info.channels, mapped ? roles : nullptr, usualOrder(info));
    }
    readInstrumentLoop();
}

// libsndfile gives instrument loops with an exclusive end (it adds one to
// the inclusive end of a WAV "smpl" loop), as LoopFrames counts them.
void cSndfileDecoder::readInstrumentLoop() {
    SF_INSTRUMENT instrument{};
    if (sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) != SF_TRUE) return;
    if (instrument.loop_count < 1) return;
    const LoopFrames loop{instrument.loops[0].start, instrument.loops[0].end};
    if (usableLoop(loop, info.frames)) instrumentLoop = loop;
}

bool cSndfileDecoder::fileLoop(LoopFrames& loop) {
    if (!instrumentLoop) return false;
    loop = *instrumentLoop;
    return true;
}

double cSndfileDecoder::timeOfFrame(int64_t target) {
    return isValid() ? static_cast<double>(target) / info.samplerate : 0.0;
}

int64_t cSndfileDecoder::frameAtTime(double seconds) {
    if (!isValid()) return 0;
    const double frames = std::floor(seconds * info.samplerate);
    if (!(frames > 0.0)) return 0;
    return static_cast<int64_t>(std::min(frames, static_cast<double>(info.frames)));
}

cSndfileDecoder::~cSndfileDecoder() {
    if (file != nullptr) sf_close(file);
}

int cSndfileDecoder::outputChannels() const { return info.channels == 1 ? 1 : 2; }

int cSndfileDecoder::outputFrameBytes() const { return outputChannels() * static_cast<int>(sizeof(int16_t)); }

AudioFormat cSndfileDecoder::getFormat() {
    if (!isValid()) return Mono8;
    return outputChannels() == 1 ? Mono16 : Stereo16;
}

int cSndfileDecoder::getFrequency() { return isValid() ? info.samplerate : 0; }

bool cSndfileDecoder::isSeekingSupported() { return isValid() && info.seekable != 0; }

int cSndfileDecoder::readAudioData(void* output, int amount) {
    if (!isValid() || output == nullptr || amount <= 0) return 0;
    const int frames = amount / outputFrameBytes();
    if (frames == 0) return 0;
    int16_t* samples = static_cast<int16_t*>(output);
    const int got = throughFloat
                        ? readThroughFloat(samples, frames)
                        : static_cast<int>(sf_readf_short(file, samples, static_cast<sf_count_t>(frames)));
    if (got <= 0) return 0;
    frame += got;
    return got * outputFrameBytes();
}

int cSndfileDecoder::readThroughFloat(int16_t* output, int frames) {
    int total = 0;
    while (total < frames) {
        const int wanted = std::min(frames - total, kMixFrames);
        const int got = static_cast<int>(sf_readf_float(file, mixInput, static_cast<sf_count_t>(wanted)));
        if (got <= 0) break;
        throughFloat->mix(mixInput, got, output + static_cast<ptrdiff_t>(total) * outputChannels());
        total += got;
        if (got < wanted) break;
    }
    return total;
}

// Goes to the frame, rounded toward the start and kept within the stream.
bool cSndfileDecoder::seekToFrame(double target) {
    if (!isSeekingSupported() || std::isnan(target)) return false;
    // Clamped before the conversion: a header may claim up to 2^63 frames,
    // which as a double no longer fits the frame count's type.
    const double floored = std::floor(target);
    sf_count_t goal = 0;
    if (floored >= static_cast<double>(info.frames)) {
        goal = info.frames;
    } else if (floored > 0.0) {
        goal = static_cast<sf_count_t>(floored);
    }
    const sf_count_t reached = sf_seek(file, goal, SEEK_SET);
    if (reached < 0) return false;
    frame = reached;
    return true;
}

bool cSndfileDecoder::setPosition(int position, bool relative) {
    if (!isValid()) return false;
    const double frames = static_cast<double>(position) / outputFrameBytes();
    return seekToFrame(relative ? static_cast<double>(frame) + frames : frames);
}

bool cSndfileDecoder::seek(float seconds, bool relative) {
    if (!isValid()) return false;
    const double frames = static_cast<double>(seconds) * info.samplerate;
    return seekToFrame(relative ? static_cast<double>(frame) + frames : frames);
}

float cSndfileDecoder::getTotalTime() {
    return isValid() ? static_cast<float>(static_cast<double>(info.frames) / info.samplerate) : 0.0f;
}

int cSndfileDecoder::getTotalSize() {
    return isValid() ? truncateToInt(static_cast<double>(info.frames) * outputFrameBytes()) : 0;
}

int cSndfileDecoder::getCompressedSize() {
    if (!isValid()) return 0;
    const int stored = dataSource->getSize();
    return stored > 0 ? stored : getTotalSize();
}

float cSndfileDecoder::getCurrentTime() {
    return isValid() ? static_cast<float>(static_cast<double>(frame) / info.samplerate) : 0.0f;
}

int cSndfileDecoder::getCurrentPosition() {
    return isValid() ? truncateToInt(static_cast<double>(frame) * outputFrameBytes()) : 0;
}

int cSndfileDecoder::getCurrentCompressedPosition() {
    if (!isValid()) return 0;
    return dataSource->getSize() > 0 ? dataSource->getCurrentPos() : getCurrentPosition();
}

}  // namespace velvox
