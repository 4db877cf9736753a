// How the play field's and the menu's walls answer the hero, for the two
// heroes that light them (playerContoller, slayerMenu): a touch switches a
// wall's glow and, a moment later, one of the hero's own methods lowers or
// raises the wall's guard; each frame the glow ramps toward on or off and the
// wall's material shows it.
#pragma once

#include <engine/material.hpp>

#include <string_view>

namespace engine {
class Behaviour;
}

namespace wallGlow {

// A touch of a wall: while its guard is up the wall's `lit` becomes
// `litOnFirstTouch` and `lowerGuard` is scheduled after `delay`; while it is
// down `lit` becomes the other way and `raiseGuard` is scheduled.
void touch(engine::Behaviour& hero, bool guard, bool& lit, bool litOnFirstTouch, float delay,
           std::string_view lowerGuard, std::string_view raiseGuard);

// One frame of a wall's glow: `value` rises by `rise` a second while lit
// (until it has passed 1) and falls by `fall` a second while not (until it is
// under 0.1), and the material's glow float shows it.
void ramp(bool lit, float& value, float rise, float fall, float dt, engine::Material* material);

}  // namespace wallGlow
