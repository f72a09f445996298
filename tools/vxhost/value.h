#pragma once

#include <cstdint>
#include <string>

namespace vxhost {

// The three kinds of script values. Integers are 64 bits wide so that they
// can hold the host's R values (addresses and sizes); floats are 32 bits,
// the width of the host's F values.
enum class ValueType { Integer, Float, String };

const char* typeName(ValueType type);

struct Value {
    ValueType type = ValueType::Integer;
    int64_t integer = 0;
    float real = 0.0f;
    std::string text;
    // A string result that the library gave as a null pointer. It reads as
    // the empty string; IS NULL() tells it apart.
    bool nullString = false;

    static Value ofInteger(int64_t value);
    static Value ofFloat(float value);
    static Value ofString(std::string text, bool nullString = false);

    bool isNumber() const { return type != ValueType::String; }
    // The numeric value as a float (integers are rounded to the nearest float).
    float asFloat() const;
    double asDouble() const;
};

// The shortest "%g" form that reads back as the same 32-bit float, so that
// printed floats are stable: 0.1 prints "0.1", 3.0 prints "3", 1/3 prints
// "0.33333334". Numbers of ten million and more, and below 0.0001, print
// with an exponent ("1e+07", "2.5e-05"); below ten million whole numbers
// print in full ("1500", "1000000"). Infinities print "inf" and "-inf",
// every NaN prints "nan".
std::string formatFloat(float value);

// How PRINT shows a value.
std::string formatValue(const Value& value);

// Converts a float to an integer the way an assignment or an integer
// argument does: the fraction is dropped (towards zero). Returns false for
// NaN and for values outside the 64-bit range.
bool truncateToInteger(float value, int64_t& result);

}  // namespace vxhost
