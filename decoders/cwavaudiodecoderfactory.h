#pragma once

#include "decoders/audiodecoderprobe.h"
#include "engine/mutex.h"
#include "velvox/iaudiodecoderfactory.h"

namespace velvox {

// Makes RIFF/WAVE decoders.
class cWavAudioDecoderFactory : public IAudioDecoderFactory, public IAudioDecoderProbe {
public:
    cWavAudioDecoderFactory();
    // The decoder may be invalid; the caller tests isValid.
    IAudioDecoder* CreateAudioDecoder(IDataSource* stream) override;

    int contentPriority() const override { return kBuiltInPriority; }
    bool recognises(IDataSource* stream) override;

private:
    cMutex mutex;
};

// The process-wide factory that every manager registers for "wav".
IAudioDecoderFactory* getWavDecoderFactory();

}  // namespace velvox
