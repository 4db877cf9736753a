// The game's one random source. Seedable so that runs and tests repeat.
// The draws are defined here (not by the standard library's distributions) so
// that a seed gives the same game on every compiler.
#pragma once

#include <cstdint>

namespace engine::random {

void seed(std::uint64_t value);
// Uniform integer in [low, high); low when the range is empty.
int range(int low, int high);
// Uniform float in [low, high] (both ends reachable).
float range(float low, float high);

}  // namespace engine::random
