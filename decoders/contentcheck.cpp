/*
 * Picks a decoder by sniffing the stream. candidatesOf gathers each distinct registered factory
 * that also implements IAudioDecoderProbe, leaves out the one already tried, and orders the rest
 * by priority. decoderByContent then rewinds the stream before every probe and every decoder
 * creation, and keeps the first valid decoder.
 */
#include "decoders/contentcheck.h"

#include <algorithm>
#include <utility>

#include "decoders/audiodecoderprobe.h"

namespace velvox {

namespace {

struct Candidate {
    IAudioDecoderFactory* factory;
    IAudioDecoderProbe* probe;
};

// The factories that can recognise content, each once (a factory is often
// registered under several extensions), in the order they are tried.
cVector<Candidate> candidatesOf(const cMap<cString, IAudioDecoderFactory*>& factories,
                                IAudioDecoderFactory* alreadyTried) {
    cVector<Candidate> candidates;
    for (const auto& entry : factories) {
        IAudioDecoderFactory* factory = entry.second;
        if (factory == nullptr || factory == alreadyTried) continue;
        IAudioDecoderProbe* probe = dynamic_cast<IAudioDecoderProbe*>(factory);
        if (probe == nullptr) continue;
        // A factory registered under several extensions keeps only its first place in registry
        // order.
        const bool listed = std::any_of(candidates.begin(), candidates.end(),
                                        [&](const Candidate& c) { return c.factory == factory; });
        if (!listed) candidates.push_back({factory, probe});
    }
    // Stable: equal priorities keep the registry's (extension) order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.probe->contentPriority() > b.probe->contentPriority();
    });
    return candidates;
}

}  // namespace

IAudioDecoder* decoderByContent(const cMap<cString, IAudioDecoderFactory*>& factories, IDataSource* stream,
                                IAudioDecoderFactory* alreadyTried) {
    if (stream == nullptr) return nullptr;
    for (const Candidate& candidate : candidatesOf(factories, alreadyTried)) {
        stream->seek(0, false);
        if (!candidate.probe->recognises(stream)) continue;
        // The stream is rewound again because recognises may leave it anywhere.
        stream->seek(0, false);
        IAudioDecoder* decoder = candidate.factory->CreateAudioDecoder(stream);
        if (decoder == nullptr) continue;
        if (decoder->isValid()) return decoder;
        // An invalid decoder is released and the next candidate is tried.
        decoder->drop();
    }
    // Returns null when nothing recognised the stream or every decoder was invalid; the stream is
    // then left wherever the last attempt put it.
    return nullptr;
}

}  // namespace velvox
