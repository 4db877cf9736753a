// Game-time constants the frame and the scheduler share.
#pragma once

namespace engine {

// Tolerance on game-time comparisons, so that 25 frames of 0.02 s reach a
// call due at 0.5 s despite float rounding.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
