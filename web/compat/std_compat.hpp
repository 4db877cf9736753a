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

// std::from_chars of a double (the command line's and the page address's
// numbers), on the C library's strtod, held to from_chars' own form: no
// leading space or '+', and no hexadecimal ("0x1" reads as 0, up to the 'x').
#if !defined(__cpp_lib_to_chars)
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last ||
        !(isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
        return {first, errc::invalid_argument};
    if (last - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = first == p ? 0.0 : -0.0;
        return {p + 1, errc{}};
    }
    const string copy(first, last);
    char* end = nullptr;
    errno = 0;
    const double v = strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}
}  // namespace std
#endif
