#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

namespace velvox {

// Data sources count bytes in 32-bit ints. These turn wider results into
// such counts without wrapping around, so an out-of-range value becomes the
// nearest representable one instead of an unrelated small number.

inline int clampToInt(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Truncates toward zero; NaN counts as 0.
inline int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace velvox
