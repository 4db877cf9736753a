// Where things are in the play field (world units; y up, z toward the camera
// negative). The camera sits 50 units in front of the play plane, so that a
// pointer position taken 50 units from the camera lands on the plane.
#pragma once

#include <engine/math.hpp>

namespace layout {
inline constexpr engine::Vec3 camera{0.0f, 0.0f, -50.0f};
inline constexpr float cameraFov = 14.8f;  // vertical: about 13 units of field at the plane

inline constexpr float wallX = 3.45f;  // inner faces of the side walls at +-(wallX - thickness/2)
inline constexpr float wallTop = 5.55f;
inline constexpr float wallThickness = 0.3f;
inline constexpr float floorY = -6.4f;  // a floor below the hero keeps it in the field

inline constexpr engine::Vec3 heroRest{0.0f, -4.3f, 0.0f};
inline constexpr float heroRadius = 0.5f;
// The hero's body: what the launch, the damping and the bounces make of a shot.
inline constexpr float heroMass = 1.2f;
inline constexpr float heroDamping = 1.2f;
inline constexpr float heroRestitution = 0.9f;  // the walls' is lower: a bounce keeps the hero's
inline constexpr float bladeRadius = heroRadius + 0.06f;
// The attack line's volume is centred where enemies are pinned (field::attackHeight).
inline constexpr float attackLineHeight = 0.5f;
inline constexpr float spawnY = 5.1f;  // just under the top wall
// By the left wall, clear of the middle where the enemies come down: its
// field heals whatever stands in it, and the hero bounces through it off the wall.
inline constexpr engine::Vec3 lifeAreaPoint{-2.55f, 0.2f, 0.0f};
inline constexpr engine::Vec3 coinCollector{-0.34f, 4.6f, -1.87f};
}  // namespace layout
