#pragma once

#include "velvox/containers.h"
#include "velvox/iaudiodecoderfactory.h"

namespace velvox {

// Chooses a decoder for a stream by its content: offers the stream to every
// distinct factory of the registry that implements IAudioDecoderProbe
// (except alreadyTried, whose decoder refused the stream), highest content
// priority first, and returns the first valid decoder (one reference, owned
// by the caller), or null. The stream is rewound to 0 before every probe and
// every decoder.
IAudioDecoder* decoderByContent(const cMap<cString, IAudioDecoderFactory*>& factories, IDataSource* stream,
                                IAudioDecoderFactory* alreadyTried);

}  // namespace velvox
