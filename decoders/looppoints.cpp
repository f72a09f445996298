/*
 * Parses loop points from two sources into the same half-open LoopFrames form: name=value
 * comments, where a start pairs with a length or an exclusive end, and the binary body of a WAV
 * sampler chunk, whose end is inclusive. Both paths check the result against the stream length
 * through usableLoop, and write the caller's loop only on success, leaving it untouched otherwise.
 */
#include "decoders/looppoints.h"

#include <cctype>
#include <cstring>

namespace velvox {

namespace {

// A plain decimal number of frames; anything else (signs, fractions, words,
// nothing at all, more digits than a frame count can need) is no number.
bool parseFrames(const std::string& text, int64_t& frames) {
    // Fifteen digits keep the value below 10^15, far under the int64_t limit, so the loop cannot
    // overflow; an absent tag arrives empty and fails here.
    if (text.empty() || text.size() > 15) return false;
    int64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    frames = value;
    return true;
}

// The comment must be longer than the name so that the index of the '=' exists. Only the comment
// is upper-cased, so name must be given in upper case: "loopStart=44100" matches "LOOPSTART" with
// value "44100", while "LOOPSTART=" yields an empty value.
bool nameIs(const std::string& comment, const char* name, std::string& value) {
    const size_t length = std::strlen(name);
    if (comment.size() <= length || comment[length] != '=') return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(comment[i])) != name[i]) return false;
    }
    value = comment.substr(length + 1);
    return true;
}

uint32_t littleEndian32(const unsigned char* bytes) {
    // The last byte is widened before the 24-bit shift so that its top bit lands in an unsigned
    // value and not in an int's sign bit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The smpl chunk: nine 32-bit fields (the loop count is the eighth), then
// 24 bytes per loop: cue id, type, start, end, fraction, play count.
constexpr size_t kSamplerFields = 36;
// Offset 28 is the eighth field (7 × 4); the start and end offsets below are counted within one
// loop record.
constexpr size_t kLoopCountAt = 28;
constexpr size_t kLoopStartAt = 8;
constexpr size_t kLoopEndAt = 12;
constexpr size_t kLoopSize = 24;

}  // namespace

bool usableLoop(const LoopFrames& loop, int64_t totalFrames) {
    return loop.start >= 0 && loop.start < loop.end && loop.end <= totalFrames;
}

bool loopFromComments(const std::vector<std::string>& comments, int64_t totalFrames, LoopFrames& loop) {
    std::string startText, lengthText, endText, value;
    for (const std::string& comment : comments) {
        // A repeated tag keeps its last value.
        if (nameIs(comment, "LOOPSTART", value)) startText = value;
        if (nameIs(comment, "LOOPLENGTH", value)) lengthText = value;
        if (nameIs(comment, "LOOPEND", value)) endText = value;
    }
    int64_t start = 0, length = 0, end = 0;
    if (!parseFrames(startText, start)) return false;
    // A present length wins over LOOPEND, and a length that is not a number fails without falling
    // back to LOOPEND: LOOPSTART=1000 with LOOPLENGTH=500 gives [1000, 1500).
    if (parseFrames(lengthText, length)) {
        end = start + length;
    } else if (!lengthText.empty() || !parseFrames(endText, end)) {
        return false;
    }
    const LoopFrames found{start, end};
    if (!usableLoop(found, totalFrames)) return false;
    loop = found;
    return true;
}

bool loopFromSamplerChunk(const unsigned char* body, size_t size, int64_t totalFrames, LoopFrames& loop) {
    // At least 60 bytes are needed for the fixed fields and one loop record; only the first record
    // is read, however many the count gives.
    if (body == nullptr || size < kSamplerFields + kLoopSize || littleEndian32(body + kLoopCountAt) == 0) {
        return false;
    }
    const unsigned char* first = body + kSamplerFields;
    // The inclusive end is widened before the +1 so that 0xFFFFFFFF cannot wrap to 0; a start of
    // 100 and an end of 199 give [100, 200).
    const LoopFrames found{littleEndian32(first + kLoopStartAt), int64_t{littleEndian32(first + kLoopEndAt)} + 1};
    if (!usableLoop(found, totalFrames)) return false;
    loop = found;
    return true;
}

}  // namespace velvox
