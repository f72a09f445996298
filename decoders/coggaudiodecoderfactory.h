#pragma once

#include "decoders/audiodecoderprobe.h"
#include "engine/mutex.h"
#include "velvox/iaudiodecoderfactory.h"

namespace velvox {

// Makes Ogg Vorbis decoders.
class cOggAudioDecoderFactory : public IAudioDecoderFactory, public IAudioDecoderProbe {
public:
    cOggAudioDecoderFactory();
    // The decoder may be invalid; the caller tests isValid.
    IAudioDecoder* CreateAudioDecoder(IDataSource* stream) override;

    int contentPriority() const override { return kBuiltInPriority; }
    bool recognises(IDataSource* stream) override;

private:
    cMutex mutex;
};

// The process-wide factory that every manager registers for "ogg".
IAudioDecoderFactory* getOggDecoderFactory();

}  // namespace velvox
