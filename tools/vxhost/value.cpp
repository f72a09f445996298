/*
 * Builds, converts and prints script values. formatFloat first finds the fewest digits that
 * round-trip, then widens that count so whole numbers below ten million avoid exponent form.
 * truncateToInteger rejects NaN and out-of-range values before casting.
 */
#include "value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vxhost {

const char* typeName(ValueType type) {
    switch (type) {
        case ValueType::Integer: return "an integer";
        case ValueType::Float: return "a float";
        case ValueType::String: return "a string";
    }
    // Reached only for a value outside the three enumerators.
    return "a value";
}

Value Value::ofInteger(int64_t value) {
    Value v;
    v.type = ValueType::Integer;
    v.integer = value;
    return v;
}

Value Value::ofFloat(float value) {
    Value v;
    v.type = ValueType::Float;
    v.real = value;
    return v;
}

Value Value::ofString(std::string text, bool nullString) {
    Value v;
    v.type = ValueType::String;
    v.text = std::move(text);
    v.nullString = nullString;
    return v;
}

// A string value reads its integer field here, which ofString leaves at 0.
float Value::asFloat() const { return type == ValueType::Float ? real : static_cast<float>(integer); }

double Value::asDouble() const { return type == ValueType::Float ? real : static_cast<double>(integer); }

std::string formatFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The fewest significant digits that read back as the same float.
    char buffer[48];
    int digits = 1;
    // For 0.1f, one digit gives "0.1", which reads back equal, so the loop stops at 1. If no count
    // below 9 matches, digits ends at 9.
    for (; digits < 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    // Whole numbers below ten million print in full ("1500", not "1.5e+03").
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
    // For 1500, the loop stops at 2 digits; "%.1e" gives "1.5e+03", so the exponent is 3.
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    // Here digits 2 < 4 raises it to 4, and "%.4g" prints "1500". At 1e7 the exponent is 7, so it
    // stays "1e+07".
    if (exponent >= 0 && exponent < 7 && digits < exponent + 1) digits = exponent + 1;
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    return buffer;
}

std::string formatValue(const Value& value) {
    switch (value.type) {
        case ValueType::Integer: return std::to_string(value.integer);
        case ValueType::Float: return formatFloat(value.real);
        case ValueType::String: return value.text;
    }
    return {};
}

bool truncateToInteger(float value, int64_t& result) {
    // 2^63 is exactly representable as a float; every float below it in
    // magnitude fits in 64 bits once truncated.
    if (std::isnan(value) || value >= 9223372036854775808.0f || value < -9223372036854775808.0f) return false;
    // The cast drops the fraction towards zero: -2.7 becomes -2.
    result = static_cast<int64_t>(value);
    return true;
}

}  // namespace vxhost
