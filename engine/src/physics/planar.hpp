// Between the scene's 3D transforms and the physics plane: positions drop z,
// rotations keep only their angle about z. Used by the physics world when it
// pushes objects into the simulation and writes bodies back.
#pragma once

#include <engine/math.hpp>

#include <box2d/b2_math.h>

namespace engine::detail {

inline b2Vec2 toPlane(const Vec3& v) { return {v.x, v.y}; }
inline b2Vec2 toPlane(Vec2 v) { return {v.x, v.y}; }

// The angle about z in radians. An object tilted about x or y keeps that tilt
// out of the plane: the angle is its z Euler angle.
float planeAngle(const Quat& rotation);
// `rotation` with its angle about z replaced, its tilt about x and y kept.
Quat withPlaneAngle(const Quat& rotation, float radians);

}  // namespace engine::detail
