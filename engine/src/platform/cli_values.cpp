/*
 * Turns command-line text into range-checked numbers and key/value pairs, and a duration into a
 * frame count. Each public function returns an empty optional when it refuses its input and leaves
 * the reason in `why`; on success `why` is emptied. Bounds in the messages for real numbers go
 * through one short formatter.
 */
#include <engine/cli_values.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace cli {

namespace {

// A bound as the README writes it: "1e9", "0.5", "1/3", never 309 digits.
std::string shortText(double v) {
    // Matched exactly, since "%g" keeps six significant digits and would print the fraction as a
    // rounded decimal.
    if (v == kMaxFrameTime) return "1/3";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    std::string out = buf;
    // "1e+09" reads better as "1e9".
    if (auto e = out.find('e'); e != std::string::npos) {
        // "1e-06" keeps its minus and loses the padding zero, giving "1e-6"; the loop always
        // leaves at least one exponent digit.
        std::size_t digits = e + 1;
        if (digits < out.size() && out[digits] == '+') out.erase(digits, 1);
        if (digits < out.size() && out[digits] == '-') ++digits;
        while (digits + 1 < out.size() && out[digits] == '0') out.erase(digits, 1);
    }
    return out;
}

std::string range(std::int64_t lo, std::int64_t hi) { return std::to_string(lo) + " to " + std::to_string(hi); }

}  // namespace

std::optional<std::int64_t> integer(std::string_view text, std::int64_t lo, std::int64_t hi, std::string& why) {
    // Written before parsing so that every refusal below can return at once with the message in
    // place.
    why = "wants a whole number from " + range(lo, hi) + ", got '" + std::string(text) + "'";
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a '-' but no '+', no spaces and no base prefix.
    auto [p, ec] = std::from_chars(text.data(), end, v, 10);
    // `p != end` refuses trailing text such as "12x"; a number too big for 64 bits comes back as
    // an error in `ec`.
    if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi) return std::nullopt;
    why.clear();
    return v;
}

std::optional<std::uint64_t> unsignedInteger(std::string_view text, std::string& why) {
    why = "wants a whole number from 0 to 18446744073709551615, got '" + std::string(text) + "'";
    std::uint64_t v = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.front() == '-') return std::nullopt;
    auto [p, ec] = std::from_chars(text.data(), end, v, 10);
    // One past the maximum is reported as out of range, not wrapped to 0.
    if (ec != std::errc() || p != end) return std::nullopt;
    why.clear();
    return v;
}

std::optional<double> real(std::string_view text, double lo, double hi, std::string& why, bool aboveLo) {
    why = "wants a number " + std::string(aboveLo ? "above " : "from ") + shortText(lo) +
          (aboveLo ? " and up to " : " to ") + shortText(hi) + ", got '" + std::string(text) + "'";
    double v = 0;
    const char* end = text.data() + text.size();
    // Plain decimals only: from_chars takes no '+', blanks or "0x", and reads
    // "inf" and "nan", which are refused here with anything else not finite.
    auto [p, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    // With `aboveLo` the lower bound itself is refused: for a `lo` of 0, both "0" and "-0" fail.
    if (v < lo || v > hi || (aboveLo && v == lo)) return std::nullopt;
    why.clear();
    return v;
}

std::optional<std::pair<std::string, std::string>> keyValue(std::string_view text, std::string& why) {
    // Splits at the first '=', so "a=b=c" gives "a" and "b=c", and "a=" gives an empty value.
    auto eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        why = "wants KEY=VALUE, got '" + std::string(text) + "'";
        return std::nullopt;
    }
    why.clear();
    return std::pair{std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

// Rounds a part frame up: 1 s at 0.3 s is 3.33, so 4 frames. The small subtraction keeps a
// quotient a hair above a whole number from costing an extra frame.
std::optional<std::int64_t> framesFor(double seconds, double frameTime, std::string& why) {
    // Worked out in double and checked before any conversion to an integer.
    const double frames = std::ceil(seconds / frameTime - 1e-6);
    // The negated comparisons also catch NaN, which a plain `seconds < 0` would let through.
    if (!(seconds >= 0) || !(frameTime > 0) || !std::isfinite(frames) || frames > static_cast<double>(kMaxFrames)) {
        why = "asks for more than " + std::to_string(kMaxFrames) + " frames (" + shortText(seconds) + " s at " +
              shortText(frameTime) + " s a frame)";
        return std::nullopt;
    }
    why.clear();
    // Zero seconds reaches here as -0.0, which converts to 0.
    return frames < 0 ? 0 : static_cast<std::int64_t>(frames);
}

}  // namespace cli
