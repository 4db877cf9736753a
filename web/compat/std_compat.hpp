// What this standard library (libc++ 13) lacks of C++20 that the game's code
// uses, given to every source of the browser build: std::bit_cast, on the
// compiler's own built-in.
#pragma once

#include <bit>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast between types of one size");
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
