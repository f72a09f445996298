#include "decoders/coggaudiodecoderfactory.h"

#include "decoders/oggdecoder.h"

#include <cstring>

namespace velvox {

namespace {

// Lives from the loading of the library to its unloading.
cOggAudioDecoderFactory oggDecoderFactory;

// The first page of an Ogg stream: capture pattern, version 0, header type,
// granule position, serial, sequence number, checksum, then the count of
// lacing values and the values themselves; the first packet follows.
constexpr int kPageHeaderSize = 27;
constexpr int kSegmentCountOffset = 26;
constexpr int kMaxSegments = 255;
// A Vorbis identification header opens with packet type 1 and "vorbis".
constexpr unsigned char kVorbisIdentification[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};

}  // namespace

IAudioDecoderFactory* getOggDecoderFactory() { return &oggDecoderFactory; }

// Locked once here, on the thread that loads the library, so the mutex exists
// before any other thread can reach the factory.
cOggAudioDecoderFactory::cOggAudioDecoderFactory() { cScopedLock lock(mutex); }

IAudioDecoder* cOggAudioDecoderFactory::CreateAudioDecoder(IDataSource* stream) {
    cScopedLock lock(mutex);
    return VX_NEW("velvox::cOggAudioDecoderFactory::CreateAudioDecoder") cOggDecoder(stream);
}

// "OggS" followed by a Vorbis identification header as the first packet.
bool cOggAudioDecoderFactory::recognises(IDataSource* stream) {
    unsigned char page[kPageHeaderSize + kMaxSegments + sizeof(kVorbisIdentification)];
    if (stream == nullptr) return false;
    const int got = stream->read(page, static_cast<int>(sizeof(page)));
    if (got < kPageHeaderSize || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) return false;
    const int packetStart = kPageHeaderSize + page[kSegmentCountOffset];
    if (got < packetStart + static_cast<int>(sizeof(kVorbisIdentification))) return false;
    return std::memcmp(page + packetStart, kVorbisIdentification, sizeof(kVorbisIdentification)) == 0;
}

}  // namespace velvox
