// For the game and content.
// The game's random source: one per engine (Engine::random()), seedable so
// that runs and tests repeat. The draws are defined here (not by the standard
// library's distributions) so that a seed gives the same game on every
// compiler.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    Random() { seed(0x5eed); }

    void seed(std::uint64_t value);
    // Uniform integer in [low, high); low when the range is empty.
    int range(int low, int high);
    // Uniform float in [low, high] (both ends reachable).
    float range(float low, float high);

private:
    std::uint32_t next();
    std::uint32_t s_[4];
};

}  // namespace engine
