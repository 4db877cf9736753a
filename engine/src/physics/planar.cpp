#include "physics/planar.hpp"

#include <engine/det_math.hpp>

#include <cmath>

namespace engine::detail {

namespace {
// The common case, a rotation about z alone, avoids the Euler round trip so
// that writing an angle back and reading it again gives the same angle.
bool aboutZOnly(const Quat& q) { return q.x == 0.0f && q.y == 0.0f; }
}  // namespace

float planeAngle(const Quat& rotation) {
    if (aboutZOnly(rotation)) return 2.0f * det::atan2(rotation.z, rotation.w);
    return rotation.eulerDegrees().z * kDegToRad;
}

Quat withPlaneAngle(const Quat& rotation, float radians) {
    if (aboutZOnly(rotation)) return {det::cos(radians * 0.5f), 0.0f, 0.0f, det::sin(radians * 0.5f)};
    Vec3 e = rotation.eulerDegrees();
    return Quat::euler(e.x, e.y, radians * kRadToDeg);
}

}  // namespace engine::detail
