// The game's own shapes, built from the engine's outline meshes: the bonus
// star and the aiming arrow. (The hero's bladed disc is built from parts so
// that its skin can recolour them: see hero_parts.)
#pragma once

#include <engine/mesh.hpp>

namespace content::shapes {

// A star of `points` points, the first straight up, radius 0.5, 0.15 thick.
engine::MeshRef star(int points = 5);

// The flat aiming arrow, shaft and head, 1 long and 0.5 wide, both faces. It
// points along -x: the launch turns it so that this side faces away from the pull.
engine::MeshRef aimArrow();

}  // namespace content::shapes
