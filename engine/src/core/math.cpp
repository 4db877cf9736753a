/*
 * Builds rotations from an axis and angle or from Euler angles in degrees, and reads Euler angles
 * back. eulerDegrees() relies on the order in which euler() multiplies its three turns, so the two
 * must change together.
 */
#include <engine/det_math.hpp>
#include <engine/math.hpp>

namespace engine {

Quat Quat::axisAngle(const Vec3& axis, float degrees) {
    Vec3 a = axis.normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = det::sin(h);
    return {det::cos(h), a.x * s, a.y * s, a.z * s};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y.
    return (axisAngle({0, 1, 0}, yDeg) * axisAngle({1, 0, 0}, xDeg) * axisAngle({0, 0, 1}, zDeg)).normalized();
}

Vec3 Quat::eulerDegrees() const {
    // Inverse of euler(): R = Ry * Rx * Rz.
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ax, ay, az;  // degrees about x, y and z
    // With x near 90 or -90 degrees, the y and z turns share one axis and cannot be told apart, so
    // z is set to 0 and y takes the whole turn.
    if (std::fabs(sinX) >= 0.9999f) {
        ax = std::copysign(90.0f, sinX);
        ay = det::atan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
        az = 0;
    } else {
        ax = det::asin(sinX) * kRadToDeg;
        ay = det::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
        az = det::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
    }
    // Negative angles move up by a full turn: -30 becomes 330.
    auto wrap360 = [](float a) { return a < 0 ? a + 360.0f : a; };
    return {wrap360(ax), wrap360(ay), wrap360(az)};
}

}  // namespace engine
