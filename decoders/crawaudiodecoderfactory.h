#pragma once

#include "engine/mutex.h"
#include "velvox/audioformat.h"
#include "velvox/iaudiodecoderfactory.h"

namespace velvox {

// Makes decoders of headerless PCM.
class cRawAudioDecoderFactory : public IAudioDecoderFactory {
public:
    static constexpr unsigned int kDefaultFrequency = 22050;
    static constexpr AudioFormat kDefaultFormat = Mono16;

    cRawAudioDecoderFactory();
    // A file carries no rate or format of its own, so it is taken as 22050 Hz
    // 16-bit mono whatever it holds.
    IAudioDecoder* CreateAudioDecoder(IDataSource* stream) override;
    // For PCM whose rate and format the caller knows (sounds made from memory
    // or from a recording).
    IAudioDecoder* CreateAudioDecoder(IDataSource* stream, unsigned int frequency, AudioFormat format);

private:
    cMutex mutex;
};

// The process-wide factory that every manager registers for "raw". Its
// concrete type is given because the manager also uses the second
// CreateAudioDecoder, which the interface does not have.
cRawAudioDecoderFactory* getRawDecoderFactory();

}  // namespace velvox
