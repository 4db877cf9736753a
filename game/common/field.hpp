// Play-field constants the game's code fixes.
#pragma once

#include <engine/math.hpp>

namespace field {
// Enemies, bullets and the bonus star move toward this point.
inline constexpr engine::Vec3 descentTarget{0.0f, -5.0f, -0.7f};
// Height at which an attacking enemy is pinned on the attack line.
inline constexpr float attackHeight = -2.3f;
}  // namespace field
