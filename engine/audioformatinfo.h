#pragma once

#include <AL/al.h>

#include "velvox/audioformat.h"

namespace velvox {

// The OpenAL format for buffers and capture devices; a value outside the
// four formats is handed to OpenAL as 8-bit mono.
ALenum openALFormatOf(AudioFormat format);

// Bytes per sample frame: 8-bit mono 1, 8-bit stereo and 16-bit mono 2,
// 16-bit stereo (and any value outside the four formats) 4.
unsigned int bytesPerFrame(AudioFormat format);

}  // namespace velvox
