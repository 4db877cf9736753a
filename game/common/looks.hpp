// The material parameters the game's behaviours animate, by the names the
// content that builds those materials gives them.
#pragma once

namespace looks {
// The glow amount of the wall and effect materials, about 0 to 1.
inline constexpr const char* glow = "Vector1_FEFF47F1";
}  // namespace looks
