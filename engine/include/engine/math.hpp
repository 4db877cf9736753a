// For the game and content.
// Vectors, rotations and colours shared by every engine part and the game.
// Plain value types with the handful of operations game code uses.
#pragma once

#include <engine/det_math.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Interpolation with the factor clamped to [0, 1].
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    friend bool operator==(const Vec3&, const Vec3&) = default;

    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }
    // Unit vector; the zero vector stays zero (a pull of no length has no direction).
    Vec3 normalized() const {
        float l = length();
        return l > 1e-5f ? *this / l : Vec3{};
    }
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
// Interpolation with the factor clamped to [0, 1].
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
// Unsigned angle between two directions in degrees, 0 to 180.
inline float angleDegrees(const Vec3& a, const Vec3& b) {
    float d = std::sqrt(a.lengthSquared() * b.lengthSquared());
    if (d < 1e-15f) return 0.0f;
    return det::acos(std::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRadToDeg;
}

// Unit quaternion rotation.
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    static Quat axisAngle(const Vec3& axis, float degrees);
    // Rotation by Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }
    Vec3 eulerDegrees() const;

    Quat operator*(const Quat& o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    Vec3 rotate(const Vec3& v) const {
        Vec3 q{x, y, z};
        Vec3 t = cross(q, v) * 2.0f;
        return v + t * w + cross(q, t);
    }
    Quat inverse() const { return {w, -x, -y, -z}; }
    Quat normalized() const {
        float l = std::sqrt(w * w + x * x + y * y + z * z);
        return l > 0 ? Quat{w / l, x / l, y / l, z / l} : Quat{};
    }
    friend bool operator==(const Quat&, const Quat&) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color rgb(int hex, float alpha = 1.0f) {
        return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

inline Color lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
