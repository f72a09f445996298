#pragma once

#include "velvox/audioformat.h"
#include "velvox/idatasource.h"
#include "velvox/irefcounted.h"

namespace velvox {

// Turns the bytes of a data source into PCM and answers questions about the
// stream's format, length and position. A decoder holds one reference to its
// data source, so the source lives as long as the last decoder reading it.
class IAudioDecoder : public IRefCounted {
public:
    explicit IAudioDecoder(IDataSource* stream) : dataSource(stream) {
        if (dataSource != nullptr) dataSource->grab();
    }
    virtual ~IAudioDecoder() {
        if (dataSource != nullptr) dataSource->drop();
    }
    IAudioDecoder(const IAudioDecoder&) = delete;
    IAudioDecoder& operator=(const IAudioDecoder&) = delete;

    // Format of the PCM that readAudioData delivers.
    virtual AudioFormat getFormat() = 0;
    // Sample rate in Hz.
    virtual int getFrequency() = 0;
    // Whether setPosition and seek work.
    virtual bool isSeekingSupported() = 0;
    // Whether the stream was recognised and can be decoded.
    virtual bool isValid() = 0;
    // Writes at most amount PCM bytes into output; returns the count written,
    // 0 at the end of the stream, below 0 on a decoding error.
    virtual int readAudioData(void* output, int amount) = 0;
    // Moves in the decoder's own position units.
    virtual bool setPosition(int position, bool relative) = 0;
    // Moves by time.
    virtual bool seek(float seconds, bool relative) = 0;
    // Length in seconds.
    virtual float getTotalTime() = 0;
    // Length in the decoder's position units.
    virtual int getTotalSize() = 0;
    // Length of the stored data in bytes.
    virtual int getCompressedSize() = 0;
    // Current time in seconds.
    virtual float getCurrentTime() = 0;
    // Current position in the decoder's position units.
    virtual int getCurrentPosition() = 0;
    // Current position in the stored data, in bytes.
    virtual int getCurrentCompressedPosition() = 0;

protected:
    IDataSource* dataSource;
};

}  // namespace velvox
