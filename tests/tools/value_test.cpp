/*
 * Tests three things about values. formatFloat must give exact text for a table of floats,
 * including signed zero, infinities and NaN, and must read back through strtof across a sweep of
 * positive finite bit patterns. truncateToInteger must report whether a float fits in int64_t and,
 * when it does, give the value with its fraction dropped toward zero. formatValue must print each
 * kind of Value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "value.h"

namespace vxhost {
namespace {

// Reinterprets a raw bit pattern as a float, so that values such as the smallest subnormal,
// fromBits(1), can be written exactly.
float fromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(Value, FloatsPrintInTheShortestFormThatReadsBackTheSame) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {3.0f, "3"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {1.0f / 3.0f, "0.33333334"},
        {1500.0f, "1500"},
        {1e6f, "1000000"},
        {1e7f, "1e+07"},
        {1.5e7f, "1.5e+07"},
        {9999999.0f, "9999999"},
        {2.5e-5f, "2.5e-05"},
        {0.0001f, "0.0001"},
        {-1234.5f, "-1234.5"},
        {123456.0f, "123456"},
        {16777216.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},
        {fromBits(1), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::nanf(""), "nan"},
        {-std::nanf(""), "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFloat(c.value), c.text);

    // Every printed float reads back as itself.
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 0x00012345u) {
        // The loop stops below 0x7f800000, the IEEE single bit pattern of positive infinity, so
        // every sampled value is finite and non-negative. The stride of 0x12345 gives about 28,700
        // samples.
        const float value = fromBits(bits);
        EXPECT_EQ(std::strtof(formatFloat(value).c_str(), nullptr), value) << bits;
    }
}

TEST(Value, FloatsBecomeIntegersByDroppingTheFraction) {
    struct Case {
        float value;
        bool fits;
        int64_t result;
    };
    // -9223372036854775808.0f is exactly -2^63, the int64_t minimum, so it fits. The positive
    // value is 2^63, one past the maximum, so it must be rejected. 2.5e9 lies outside int32_t but
    // still fits in 64 bits.
    const Case cases[] = {
        {9.99f, true, 9},
        {-9.99f, true, -9},
        {0.5f, true, 0},
        {2.5e9f, true, 2500000000},
        {-9223372036854775808.0f, true, std::numeric_limits<int64_t>::min()},
        {9223372036854775808.0f, false, 0},
        {1e30f, false, 0},
        {std::nanf(""), false, 0},
        {std::numeric_limits<float>::infinity(), false, 0},
    };
    for (const Case& c : cases) {
        int64_t result = 0;
        EXPECT_EQ(truncateToInteger(c.value, result), c.fits) << c.value;
        // The result is compared only when the value fits, because the cases set no expectation
        // for it otherwise.
        if (c.fits) {
            EXPECT_EQ(result, c.result) << c.value;
        }
    }
}

TEST(Value, PrintShowsEachKind) {
    EXPECT_EQ(formatValue(Value::ofInteger(-42)), "-42");
    EXPECT_EQ(formatValue(Value::ofInteger(std::numeric_limits<int64_t>::max())), "9223372036854775807");
    EXPECT_EQ(formatValue(Value::ofFloat(2.0f)), "2");
    EXPECT_EQ(formatValue(Value::ofString("text")), "text");
    EXPECT_EQ(formatValue(Value::ofString("", true)), "");
}

}  // namespace
}  // namespace vxhost
