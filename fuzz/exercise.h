#pragma once

#include <cstddef>
#include <cstdint>

#include "velvox/iaudiodecoderfactory.h"

namespace velvox_fuzz {

// Runs one input through a decoder made by the factory over a memory source:
// every query, reads to the end in request sizes taken from the input, and
// moves by position and by time, also taken from the input. Traps when a
// decoder breaks a promise that memory safety alone would not reveal (a read
// that claims more bytes than were asked for, or more than the stream holds).
void exerciseDecoder(velvox::IAudioDecoderFactory* factory, const uint8_t* data, size_t size);

}  // namespace velvox_fuzz
