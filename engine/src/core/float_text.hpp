// Floats to and from text without the standard library's float <charconv>,
// for the builds whose library lacks it (the browser's). Written to give the
// same characters as std::to_chars(float) and to read what std::from_chars
// reads, so a label or a log line is byte for byte the same everywhere.
#pragma once

#include <string>
#include <string_view>

namespace engine::detail {

// The shortest text that reads back as `value`, in fixed or scientific form,
// whichever is shorter (fixed on a tie): "2.5", "1e+20", "-0", "inf", "nan".
std::string shortestFloatText(float value);

// The float the whole of `text` spells in from_chars' general form (an
// optional minus, no plus, no blanks, no hexadecimal). False when it spells
// none or one out of range; `out` is left alone then.
bool parseFloatText(std::string_view text, float& out);

// std::from_chars where the library has it, parseFloatText where not.
bool readFloat(std::string_view text, float& out);

}  // namespace engine::detail
