// The command line's values: any text is read without undefined behaviour,
// and what is taken is in range and is what the text says.
#include <engine/cli_values.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (auto v = cli::integer(text, INT32_MIN, INT32_MAX, why)) {
        if (*v < INT32_MIN || *v > INT32_MAX || !why.empty()) std::abort();
        // Digits only, with at most a leading '-': the value reads back the same.
        std::string digits(text);
        bool negative = !digits.empty() && digits[0] == '-';
        std::string body = digits.substr(negative ? 1 : 0);
        body.erase(0, body.find_first_not_of('0'));
        if (body.empty()) body = "0";
        std::string expected = (negative && body != "0" ? "-" : "") + body;
        if (std::to_string(*v) != expected) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    if (auto v = cli::unsignedInteger(text, why); v && text.find_first_not_of("0123456789") != std::string_view::npos)
        std::abort();
    if (auto v = cli::real(text, 0, cli::kMaxFrameTime, why, true)) {
        if (!(*v > 0) || *v > cli::kMaxFrameTime) std::abort();
        // The frames of any accepted run length at any accepted frame time.
        if (auto seconds = cli::real(text, 0, 1e9, why)) {
            if (auto frames = cli::framesFor(*seconds, *v, why); frames && (*frames < 0 || *frames > cli::kMaxFrames))
                std::abort();
        }
    }
    if (auto v = cli::real(text, -1e300, 1e300, why); v && !std::isfinite(*v)) std::abort();
    if (auto kv = cli::keyValue(text, why); kv && (kv->first.empty() || kv->first + "=" + kv->second != text))
        std::abort();
    return 0;
}
