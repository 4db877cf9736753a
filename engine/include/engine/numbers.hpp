// For the game and content.
// Number texts, 32-bit wrapping and saturating arithmetic.
// Labels show integers in plain decimal and times with fixed decimals; debug
// lines show floats in their shortest round-trip form ("2.5", "1").
// Points and running counts are 32-bit two's complement numbers that wrap;
// what is stored as progress (the gold held, the level, the prices and the
// upgrades bought) stops at the 32-bit bounds instead, so that a player near
// the top never finds it turned negative.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

namespace engine {

std::string toText(int value);
std::string toText(float value);  // shortest round-trip form: 1, 2.5, 0.1
std::string fixed0(float value);  // "F0": no decimals, rounded half away from zero
std::string fixed1(float value);  // "F1": one decimal

namespace wrap {
inline std::int32_t add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
inline std::int32_t neg(std::int32_t a) { return sub(0, a); }
// Division truncating toward zero; the one overflowing case (INT_MIN / -1) wraps.
inline std::int32_t div(std::int32_t a, std::int32_t b) {
    if (b == -1) return neg(a);
    return a / b;
}
}  // namespace wrap

namespace saturate {
inline std::int32_t clamp(std::int64_t v) {
    constexpr std::int64_t lo = INT32_MIN, hi = INT32_MAX;
    return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
}
inline std::int32_t add(std::int32_t a, std::int32_t b) { return clamp(std::int64_t{a} + b); }
inline std::int32_t sub(std::int32_t a, std::int32_t b) { return clamp(std::int64_t{a} - b); }
inline std::int32_t mul(std::int32_t a, std::int32_t b) { return clamp(std::int64_t{a} * b); }
inline std::int32_t neg(std::int32_t a) { return clamp(-std::int64_t{a}); }
}  // namespace saturate

}  // namespace engine
