#include <engine/numbers.hpp>

#include "core/float_text.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

namespace engine {

namespace detail {

std::string shortestFloatText(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const double v = std::fabs(static_cast<double>(value));

    // The fewest significant digits that read back as the value. At each
    // length the nearest decimal is the value's digits rounded there; where
    // the value sits at a power of two the gap below it is half the gap above,
    // and a neighbour of the nearest may read back when the nearest does not.
    // A length that reads back makes every longer one read back too, so the
    // shortest is found by halving.
    char exact[48];
    std::snprintf(exact, sizeof exact, "%.17e", v);  // 18 digits: enough to round all but exact ties
    std::string first18;
    for (const char* c = exact; *c != 'e'; ++c)
        if (*c != '.') first18 += *c;
    const int exp10 = std::atoi(std::strchr(exact, 'e') + 1);

    // The nearest decimal of `precision` digits: mantissa times 10^scale.
    auto nearest = [&](int precision, long long& mantissa, int& scale) {
        std::string tail = first18.substr(static_cast<std::size_t>(precision));
        mantissa = std::atoll(first18.substr(0, static_cast<std::size_t>(precision)).c_str());
        scale = exp10 - (precision - 1);
        bool half = tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos;
        if (half) {
            // Too close to a tie to tell from 18 digits: ask printf for these.
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
            std::string d;
            for (const char* c = buf; *c != 'e'; ++c)
                if (*c != '.') d += *c;
            mantissa = std::atoll(d.c_str());
            scale = std::atoi(std::strchr(buf, 'e') + 1) - (precision - 1);
        } else if (tail[0] >= '5') {
            ++mantissa;
        }
    };
    auto readsBack = [&](long long mantissa, int scale) {
        char text[48];
        std::snprintf(text, sizeof text, "%llde%d", mantissa, scale);
        return std::strtof(text, nullptr) == static_cast<float>(v);
    };
    // The decimal of that length that reads back, if one does.
    auto atLength = [&](int precision, long long& found, int& scale) {
        long long m = 0;
        nearest(precision, m, scale);
        for (long long candidate : {m, m - 1, m + 1})
            if (candidate > 0 && readsBack(candidate, scale)) {
                found = candidate;
                return true;
            }
        return false;
    };
    long long best = 0;
    int bestScale = 0;
    int low = 1, high = 9;  // nine digits always read back
    atLength(high, best, bestScale);
    while (low < high) {
        int mid = (low + high) / 2;
        long long m = 0;
        int scale = 0;
        if (atLength(mid, m, scale)) {
            high = mid;
            best = m;
            bestScale = scale;
        } else {
            low = mid + 1;
        }
    }
    std::string digits = std::to_string(best);
    int exponent = static_cast<int>(digits.size()) - 1 + bestScale;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const std::size_t n = digits.size();
    std::string scientific(1, digits[0]);
    if (n > 1) scientific.append(".").append(digits, 1, std::string::npos);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific.append(exp);
    std::string fixed;
    if (exponent < 0) {
        fixed.assign("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (n <= wholeDigits) {
            // Whole digits beyond the shortest ones are the value's own, not
            // zeros: a float this large (or this round) is a whole number.
            char whole[64];
            std::snprintf(whole, sizeof whole, "%.0f", v);
            fixed.assign(whole);
        } else
            fixed.assign(digits, 0, wholeDigits).append(".").append(digits, wholeDigits, std::string::npos);
    }
    sign.append(fixed.size() <= scientific.size() ? fixed : scientific);
    return sign;
}

bool parseFloatText(std::string_view text, float& out) {
    std::string_view body = text.substr(text.starts_with('-') ? 1 : 0);
    // strtof also takes blanks, a plus and hexadecimal, which from_chars does not.
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.' ||
                          std::isalpha(static_cast<unsigned char>(body[0]))))
        return false;
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) return false;
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // Out of range is too large, or so small it is gone; a value among the
    // denormals is still a value (strtof flags those too).
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return false;
    out = value;
    return true;
}

bool readFloat(std::string_view text, float& out) {
#if defined(__cpp_lib_to_chars)
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
#else
    return parseFloatText(text, out);
#endif
}

}  // namespace detail

std::string toText(int value) { return std::to_string(value); }

std::string toText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    std::string s(buf, end);
#else
    std::string s = detail::shortestFloatText(value);
#endif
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
    // to_chars writes what printf's "%.*f" would, without its cost: labels
    // are formatted on every physics step that changes them.
    char buf[64];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    if (ec == std::errc{}) return std::string(buf, end);
#endif
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    return buf;
}
}  // namespace

std::string fixed0(float value) { return fixed(value, 0); }
std::string fixed1(float value) { return fixed(value, 1); }

}  // namespace engine
