#include <engine/numbers.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

std::string toText(int value) { return std::to_string(value); }

std::string toText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    std::string s(buf, end);
    // Large and small magnitudes come out as 1e+20; keep the compact E form.
    for (auto& ch : s)
        if (ch == 'e') ch = 'E';
    return s;
}

namespace {
std::string fixed(float value, int decimals) {
    double scale = decimals == 0 ? 1.0 : 10.0;
    // Round half away from zero on the decimal value, as label formats do.
    double v = static_cast<double>(value);
    double r = std::round(v * scale) / scale;
    if (r == 0.0) r = 0.0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    return buf;
}
}  // namespace

std::string fixed0(float value) { return fixed(value, 0); }
std::string fixed1(float value) { return fixed(value, 1); }

}  // namespace engine
