// For front ends.
// Strict reading of command-line values. A value is the whole text or it is
// refused: no spaces, no other base, no trailing characters, no infinity or
// NaN, nothing outside the option's range. On refusal `why` says what the
// option wants, for a clear message and a non-zero exit. For front ends: the
// launch and the campaign check their options with these (CLI11 check()s).
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace cli {

// The longest run the command line asks for, in frames.
constexpr std::int64_t kMaxFrames = 2147483647;
// The longest frame the engine plays (it caps longer ones).
constexpr double kMaxFrameTime = 1.0 / 3.0;

// A decimal integer: an optional '-' and digits, within lo..hi.
std::optional<std::int64_t> integer(std::string_view text, std::int64_t lo, std::int64_t hi, std::string& why);
// A decimal integer of 0 and up, to the largest 64-bit one.
std::optional<std::uint64_t> unsignedInteger(std::string_view text, std::string& why);
// A finite decimal number (2, -0.5, 1e-3) within lo..hi; above lo, not at
// it, when `aboveLo`.
std::optional<double> real(std::string_view text, double lo, double hi, std::string& why, bool aboveLo = false);
// KEY=VALUE with a key of at least one character; the value may be empty.
std::optional<std::pair<std::string, std::string>> keyValue(std::string_view text, std::string& why);
// The frames a run of `seconds` plays at `frameTime` (rounded up), when
// that is at most kMaxFrames.
std::optional<std::int64_t> framesFor(double seconds, double frameTime, std::string& why);

// A CLI11 check from one of the parsers above: its reason is the message.
template <class Parse>
CLI::Validator validator(Parse parse) {
    return CLI::Validator(
        [parse](std::string& text) {
            std::string why;
            parse(text, why);
            return why;
        },
        "");
}

}  // namespace cli
