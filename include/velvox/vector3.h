/*
 * Holds three floats with componentwise sum and difference and exact equality; the default
 * constructor gives the origin (0, 0, 0), so an unset position, velocity or direction is zero.
 */
#pragma once

namespace velvox {

// A position, velocity or direction in the engine's right-handed coordinates.
struct cVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    cVector3() = default;
    cVector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    cVector3 operator-(const cVector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    cVector3 operator+(const cVector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    // Compares floats exactly, with no tolerance: two vectors that differ only by rounding are
    // unequal, and a NaN component makes a vector unequal to itself.
    bool operator==(const cVector3& other) const { return x == other.x && y == other.y && z == other.z; }
    bool operator!=(const cVector3& other) const { return !(*this == other); }
};

}  // namespace velvox
