#include <engine/random.hpp>

namespace engine {

namespace {
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::seed(std::uint64_t v) {
    // splitmix64 spreads the seed over the state.
    for (int i = 0; i < 4; i += 2) {
        v += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = v;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        s_[i] = static_cast<std::uint32_t>(z);
        s_[i + 1] = static_cast<std::uint32_t>(z >> 32);
    }
}

// xoshiro128** : small, fast, and the same on every platform.
std::uint32_t Random::next() {
    std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int low, int high) {
    if (high <= low) return low;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    // Multiply-shift keeps the draw unbiased enough for game ranges and is exact
    // in how it maps the 32-bit draw.
    std::uint64_t r = (static_cast<std::uint64_t>(next()) * span) >> 32;
    return static_cast<int>(low + static_cast<std::int64_t>(r));
}

float Random::range(float low, float high) {
    // 24 bits give every float in [0, 1] with 1 included.
    float unit = static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1);
    return low + (high - low) * unit;
}

}  // namespace engine
