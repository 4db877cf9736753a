// Play-field constants the game's code fixes.
#pragma once

#include <engine/math.hpp>

namespace engine {
class SceneObject;
}

namespace field {
// Enemies, bullets and the bonus star move toward this point.
inline constexpr engine::Vec3 descentTarget{0.0f, -5.0f, -0.7f};
// Height at which an attacking enemy is pinned on the attack line.
inline constexpr float attackHeight = -2.3f;

// One frame of the slide toward the descent target: the part speed x dt of
// the way that is left, all of it once that reaches 1.
void descend(engine::SceneObject& o, float speed, float dt);
}  // namespace field
