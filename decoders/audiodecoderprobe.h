#pragma once

#include "velvox/idatasource.h"

namespace velvox {

// Implemented, beside IAudioDecoderFactory, by decoder factories that can tell
// their format from the first bytes of a stream. When a file's extension has
// no decoder (".oga", ".WAV", no extension at all), or the decoder registered
// for it refuses the stream, the manager offers the stream to every
// registered factory that implements this, highest priority first, and keeps
// the first valid decoder.
//
// Kept out of the public headers on purpose: native callers' factories are
// compiled against the fixed layout of IAudioDecoderFactory, which this does
// not touch. The manager finds the interface with dynamic_cast.
class IAudioDecoderProbe {
public:
    // The built-in WAV and Ogg Vorbis factories, which each read one format
    // and refuse quickly what is not theirs.
    static constexpr int kBuiltInPriority = 100;
    // Factories that read many formats, including variants of the built-in
    // ones, use this or lower, so the built-in decoders see a stream first
    // and such a factory gets what they refused.
    static constexpr int kGeneralPriority = 0;

    // Position in the content check; higher goes first. Equal priorities go
    // in the order of the extensions they are registered under.
    virtual int contentPriority() const = 0;

    // Whether the stream, read from its first byte, looks like this
    // factory's format. The stream stands at 0 when this is called; where it
    // is left does not matter (the manager rewinds it before making a
    // decoder). A true answer is a promise to try, not to succeed: the
    // manager still tests the decoder's isValid.
    virtual bool recognises(IDataSource* stream) = 0;

protected:
    ~IAudioDecoderProbe() = default;
};

}  // namespace velvox
