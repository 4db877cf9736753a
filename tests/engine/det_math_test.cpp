// The platform-independent math functions: within an ulp of the C library's
// double-precision values over a table of arguments and sweeps of the float
// range, the C library's special values, and the very same bits on every
// platform the tests run on (a checksum of a sweep of every function).
#include <engine/det_math.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace det = engine::det;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using Unary = float (*)(float);
using Binary = float (*)(float, float);

struct UnaryCase {
    const char* name;
    Unary ours;
    double (*reference)(double);
};

const UnaryCase kUnary[] = {
    {"sin", det::sin, [](double x) { return std::sin(x); }},
    {"cos", det::cos, [](double x) { return std::cos(x); }},
    {"tan", det::tan, [](double x) { return std::tan(x); }},
    {"asin", det::asin, [](double x) { return std::asin(x); }},
    {"acos", det::acos, [](double x) { return std::acos(x); }},
    {"atan", det::atan, [](double x) { return std::atan(x); }},
    {"exp", det::exp, [](double x) { return std::exp(x); }},
    {"log", det::log, [](double x) { return std::log(x); }},
    {"log2", det::log2, [](double x) { return std::log2(x); }},
};

// How far `got` is from the exact value `want`, in ulps of the float at
// `want`; a NaN, an infinity or a zero must come out as such, with its sign.
double ulpError(float got, double want) {
    if (std::isnan(want)) return std::isnan(got) ? 0 : kInf;
    if (std::isinf(want) || want == 0)
        return got == want && std::signbit(got) == std::signbit(want) ? 0 : static_cast<double>(kInf);
    if (std::fabs(want) > FLT_MAX && std::isinf(static_cast<float>(want)))  // beyond the floats: infinity
        return got == static_cast<float>(want) ? 0 : static_cast<double>(kInf);
    if (std::isnan(got) || std::isinf(got)) return kInf;
    int e = std::max(std::ilogb(want), FLT_MIN_EXP - 1);  // the subnormals share the smallest ulp
    return std::fabs(static_cast<double>(got) - want) / std::ldexp(1.0, e - (FLT_MANT_DIG - 1));
}

float fromBits(std::uint32_t b) { return std::bit_cast<float>(b); }

// `n` floats spread evenly over the bit patterns from `lo` to `hi` (both
// positive), with their negatives: each binade gets its share.
std::vector<float> spreadOverBits(float lo, float hi, int n) {
    std::uint32_t a = std::bit_cast<std::uint32_t>(lo), b = std::bit_cast<std::uint32_t>(hi);
    std::vector<float> out;
    for (int i = 0; i <= n; ++i) {
        float x = fromBits(a + static_cast<std::uint32_t>((static_cast<std::uint64_t>(b - a) * i) / n));
        out.push_back(x);
        out.push_back(-x);
    }
    return out;
}

// `n` floats evenly spaced from `lo` to `hi`.
std::vector<float> spreadEvenly(float lo, float hi, int n) {
    std::vector<float> out;
    for (int i = 0; i <= n; ++i) out.push_back(lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n));
    return out;
}

std::vector<float> sweepFor(const std::string& name) {
    std::vector<float> xs;
    auto add = [&](const std::vector<float>& more) { xs.insert(xs.end(), more.begin(), more.end()); };
    if (name == "asin" || name == "acos") {
        add(spreadEvenly(-1, 1, 100000));
        add(spreadOverBits(FLT_TRUE_MIN, 1, 50000));
    } else if (name == "exp") {
        add(spreadEvenly(-103, 88.7f, 100000));
        add(spreadOverBits(FLT_TRUE_MIN, 88.7f, 50000));
    } else if (name == "log" || name == "log2") {
        add(spreadOverBits(FLT_TRUE_MIN, FLT_MAX, 100000));
        add(spreadEvenly(0.5f, 2, 50000));
    } else {
        // The angles the game meets, the whole float range, and the floats
        // next to multiples of pi/2, where the reduction is hardest.
        add(spreadEvenly(-10, 10, 100000));
        add(spreadOverBits(FLT_TRUE_MIN, FLT_MAX, 100000));
        for (int k = -2000; k <= 2000; ++k) {
            float near = static_cast<float>(k * 1.5707963267948966);
            xs.push_back(near);
            xs.push_back(std::nextafter(near, kInf));
            xs.push_back(std::nextafter(near, -kInf));
        }
    }
    return xs;
}

TEST(DetMath, EachFunctionIsWithinAnUlpOverItsSweep) {
    for (const UnaryCase& c : kUnary) {
        double worst = 0;
        float worstAt = 0;
        for (float x : sweepFor(c.name)) {
            double err = ulpError(c.ours(x), c.reference(x));
            if (err > worst) {
                worst = err;
                worstAt = x;
            }
        }
        EXPECT_LE(worst, 1.0) << c.name << " at " << worstAt;
        RecordProperty(std::string("max_ulp_") + c.name, std::to_string(worst));
        std::printf("%-5s max error %.6f ulp\n", c.name, worst);
    }
}

TEST(DetMath, Atan2AndPowAreWithinAnUlpOverAGrid) {
    std::vector<float> values = spreadOverBits(1e-20f, 1e20f, 300);
    values.push_back(0.0f);
    values.push_back(-0.0f);
    double worstAtan2 = 0;
    for (float y : values)
        for (float x : values)
            worstAtan2 = std::max(
                worstAtan2, ulpError(det::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))));
    EXPECT_LE(worstAtan2, 1.0);

    double worstPow = 0;
    std::vector<float> bases = spreadOverBits(1e-6f, 1e6f, 400);
    std::vector<float> exponents = spreadEvenly(-12.5f, 12.5f, 250);
    for (float y : exponents)
        for (float x : bases) {
            double want = std::pow(static_cast<double>(x), static_cast<double>(y));
            if (std::isnan(want) || std::fabs(want) > FLT_MAX) continue;  // negative bases: whole powers only
            worstPow = std::max(worstPow, ulpError(det::pow(x, y), want));
        }
    for (float x : bases)
        for (int y = -9; y <= 9; ++y) {
            double want = std::pow(static_cast<double>(x), y);
            if (std::fabs(want) <= FLT_MAX) worstPow = std::max(worstPow, ulpError(det::pow(x, y), want));
        }
    EXPECT_LE(worstPow, 1.0);
    std::printf("atan2 max error %.6f ulp\npow   max error %.6f ulp\n", worstAtan2, worstPow);
}

TEST(DetMath, SpecialValuesAreTheCLibrarys) {
    const float specials[] = {0.0f,  -0.0f, 1.0f,  -1.0f, 0.5f,   -0.5f, 2.0f,  -2.0f, 3.0f,
                              -3.0f, 2.5f,  -2.5f, 1e30f, -1e30f, kInf,  -kInf, kNaN};
    for (const UnaryCase& c : kUnary)
        for (float x : specials) EXPECT_LE(ulpError(c.ours(x), c.reference(x)), 1.0) << c.name << "(" << x << ")";
    for (float y : specials)
        for (float x : specials) {
            EXPECT_LE(ulpError(det::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))), 1.0)
                << "atan2(" << y << ", " << x << ")";
            EXPECT_LE(ulpError(det::pow(x, y), std::pow(static_cast<double>(x), static_cast<double>(y))), 1.0)
                << "pow(" << x << ", " << y << ")";
        }
}

TEST(DetMath, ExactValuesComeOutExactly) {
    EXPECT_EQ(det::sin(0.0f), 0.0f);
    EXPECT_TRUE(std::signbit(det::sin(-0.0f)));
    EXPECT_EQ(det::cos(0.0f), 1.0f);
    EXPECT_EQ(det::exp(0.0f), 1.0f);
    EXPECT_EQ(det::log(1.0f), 0.0f);
    EXPECT_EQ(det::acos(1.0f), 0.0f);
    for (int k = -149; k <= 127; ++k) {
        float p = std::ldexp(1.0f, k);
        EXPECT_EQ(det::log2(p), static_cast<float>(k)) << "log2(2^" << k << ")";
        EXPECT_EQ(det::pow(2.0f, static_cast<float>(k)), p) << "pow(2, " << k << ")";
    }
    EXPECT_EQ(det::pow(-2.0f, 3.0f), -8.0f);
    EXPECT_EQ(det::pow(10.0f, 2.0f), 100.0f);
    EXPECT_EQ(det::pow(9.0f, 0.5f), 3.0f);
    EXPECT_TRUE(std::isnan(det::pow(-8.0f, 1.0f / 3.0f)));
}

// The bits every platform must give: a checksum of each function over a sweep.
// A platform that rounds any of them differently fails here first, before a
// game played on it drifts from one played elsewhere.
TEST(DetMath, EveryPlatformGivesTheSameBits) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&](float v) {
        std::uint32_t b = std::bit_cast<std::uint32_t>(v);
        if (std::isnan(v)) b = 0x7fc00000u;  // a NaN's payload is the platform's own
        for (int i = 0; i < 4; ++i) {
            h ^= (b >> (8 * i)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    };
    std::vector<float> xs = spreadOverBits(1e-8f, 1e8f, 20000);
    for (const UnaryCase& c : kUnary)
        for (float x : xs) mix(c.ours(x));
    std::vector<float> grid = spreadOverBits(1e-4f, 1e4f, 100);
    for (float y : grid)
        for (float x : grid) {
            mix(det::atan2(y, x));
            mix(det::pow(x, y));
        }
    EXPECT_EQ(h, 0x8204ba4f29400d1eull) << std::hex << "checksum 0x" << h;
}

}  // namespace
