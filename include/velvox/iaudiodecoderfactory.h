#pragma once

#include "velvox/iaudiodecoder.h"
#include "velvox/idatasource.h"

namespace velvox {

// Makes decoders of one kind over a data source. A manager keeps factories
// keyed by file extension.
class IAudioDecoderFactory {
public:
    virtual ~IAudioDecoderFactory() {}

    // Returns a new decoder that the caller owns (one reference), or null when
    // memory runs out. The decoder may be invalid; the caller tests isValid.
    virtual IAudioDecoder* CreateAudioDecoder(IDataSource* stream) = 0;
};

}  // namespace velvox
