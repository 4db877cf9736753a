// The platform-independent math functions (engine/det_math.hpp), and the C
// names Box2D's own trigonometry is routed to (engine/box2d/box2d_math.h).
//
// Every function reduces its argument with exact or nearly exact steps, sums
// a short series in double precision and rounds once to float. Only IEEE
// additions, multiplications, divisions, square roots and conversions are
// used, with contraction off: their results are fixed by the standard, so the
// same bits come out on every platform. Constants are hexadecimal so that no
// compiler's decimal conversion is involved.
#include <engine/det_math.hpp>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// A platform that evaluated float arithmetic in wider registers (x87) would
// round differently; every platform the game targets evaluates it as written.
static_assert(FLT_EVAL_METHOD == 0, "float and double arithmetic must be evaluated in their own precision");

namespace engine::det {

namespace {

constexpr double kPio2 = 0x1.921fb54442d18p+0;
constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts; the first two have 26 significant bits, so that their
// products with a quadrant count below 2^27 are exact.
constexpr double kPio2Part1 = 0x1.921fb50000000p+0;
constexpr double kPio2Part2 = 0x1.110b460000000p-26;
constexpr double kPio2Part3 = 0x1.1a62633145c07p-54;
// The binary fraction of 2/pi, 64 bits a word: enough for the largest float.
constexpr std::uint64_t kTwoOverPiBits[] = {0xa2f9836e4e441529ull, 0xfc2757d1f534ddc0ull, 0xdb6295993c439041ull,
                                            0xfe5163abdebbc561ull, 0xb7246e3a424dd2e0ull};
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
// atan(k / 4) for k = 0..4.
constexpr double kAtanQuarters[] = {0.0, 0x1.f5b75f92c80ddp-3, 0x1.dac670561bb4fp-2, 0x1.4978fa3269ee1p-1,
                                    0x1.921fb54442d18p-1};
// 1 / k!
constexpr double kInvFactorial[] = {
    0x1.0000000000000p+0,  0x1.0000000000000p+0,  0x1.0000000000000p-1,  0x1.5555555555555p-3,  0x1.5555555555555p-5,
    0x1.1111111111111p-7,  0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-16, 0x1.71de3a556c734p-19,
    0x1.27e4fb7789f5cp-22, 0x1.ae64567f544e4p-26, 0x1.1eed8eff8d898p-29, 0x1.6124613a86d09p-33, 0x1.93974a8c07c9dp-37,
    0x1.ae7f3e733b81fp-41, 0x1.ae7f3e733b81fp-45, 0x1.952c77030ad4ap-49, 0x1.6827863b97d97p-53, 0x1.2f49b46814157p-57,
    0x1.e542ba4020225p-62};
// 1 / (2k + 1)
constexpr double kInvOdd[] = {0x1.0000000000000p+0, 0x1.5555555555555p-2, 0x1.999999999999ap-3, 0x1.2492492492492p-3,
                              0x1.c71c71c71c71cp-4, 0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4, 0x1.1111111111111p-4,
                              0x1.e1e1e1e1e1e1ep-5, 0x1.af286bca1af28p-5, 0x1.8618618618618p-5, 0x1.642c8590b2164p-5,
                              0x1.47ae147ae147bp-5};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The nearest integer, ties to even, for |x| < 2^51: adding and taking away
// 1.5 * 2^52 leaves no fraction bits (round-to-nearest is the only mode the
// game runs in).
double roundToInt(double x) {
    constexpr double kShift = 0x1.8p52;
    return (x + kShift) - kShift;
}

// 2^n for a double exponent n in [-1022, 1023].
double powerOfTwo(int n) { return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + n) << 52); }

// sin and cos of |r| <= pi/4 (a little more is fine), by their Taylor series,
// whose next terms are below 2^-70 of the result there.
double sinKernel(double r) {
    double r2 = r * r;
    double s = kInvFactorial[19];
    for (int k = 17; k >= 3; k -= 2) s = -s * r2 + kInvFactorial[k];
    return r * (1.0 - r2 * s);  // a product, so that -0 stays -0
}

double cosKernel(double r) {
    double r2 = r * r;
    double c = kInvFactorial[20];
    for (int k = 18; k >= 2; k -= 2) c = -c * r2 + kInvFactorial[k];
    return 1.0 - r2 * c;
}

// Bits j+1 .. j+64 of 2/pi's binary fraction.
std::uint64_t twoOverPiWord(int j) {
    int w = j / 64, s = j % 64;
    if (s == 0) return kTwoOverPiBits[w];
    return (kTwoOverPiBits[w] << s) | (kTwoOverPiBits[w + 1] >> (64 - s));
}

// x = n * pi/2 + r with |r| <= pi/4 (about); returns n mod 4. x is finite.
int reduce(float x, double& r) {
    double d = x;
    double a = std::fabs(d);
    if (a <= kPio4) {
        r = d;
        return 0;
    }
    if (a < 0x1p27) {
        // Cody and Waite: each product is exact, each difference nearly.
        double n = roundToInt(d * kTwoOverPi);
        r = ((d - n * kPio2Part1) - n * kPio2Part2) - n * kPio2Part3;
        return static_cast<int>(static_cast<std::int64_t>(n) & 3);
    }
    // Larger x = m * 2^k with an integer m < 2^24 and k >= 4. Only the bits of
    // 2/pi from 2^-(k-1) on matter modulo 4 quarter turns; P below holds
    // x * 2/pi modulo 4 in fixed point with 62 fraction bits.
    std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    int k = static_cast<int>((bits >> 23) & 0xff) - 150;
    std::uint64_t m = (bits & 0x7fffff) | 0x800000;
    std::uint64_t high = twoOverPiWord(k - 2);
    std::uint64_t low = twoOverPiWord(k + 62);
    std::uint64_t lowProduct = ((m * (low >> 32)) + ((m * (low & 0xffffffffu)) >> 32)) >> 32;
    std::uint64_t p = m * high + lowProduct;  // wraps modulo 4 quarter turns, as meant
    std::uint64_t n = (p + (std::uint64_t{1} << 61)) >> 62;
    auto rest = static_cast<std::int64_t>(p - (n << 62));
    r = static_cast<double>(rest) * 0x1p-62 * kPio2;
    int quadrant = static_cast<int>(n & 3);
    if (x < 0) {
        r = -r;
        quadrant = (4 - quadrant) & 3;
    }
    return quadrant;
}

// atan of t >= 0 (t may be infinite).
double atanPositive(double t) {
    bool inverted = t > 1.0;
    if (inverted) t = 1.0 / t;
    // atan(t) = atan(c) + atan((t - c) / (1 + t c)) with c the nearest quarter:
    // the series then runs on |u| <= 1/8.
    int i = static_cast<int>(t * 4.0 + 0.5);
    double c = i * 0.25;
    double u = (t - c) / (1.0 + t * c);
    double u2 = u * u;
    double s = kInvOdd[10];
    for (int k = 9; k >= 0; --k) s = -s * u2 + kInvOdd[k];
    double a = kAtanQuarters[i] + u * s;
    return inverted ? kPio2 - a : a;
}

// atan2 of finite or infinite y >= 0 and x (not both zero, neither NaN).
double atan2Upper(double y, double x) {
    double a;
    if (y == 0.0)
        a = 0.0;
    else if (std::isinf(y) && std::isinf(x))
        a = kPio4;
    else if (x == 0.0 || std::isinf(y))
        a = kPio2;
    else
        a = atanPositive(y / std::fabs(x));
    return std::signbit(x) ? kPi - a : a;
}

// e^(z ln 2) = 2^z for double z; overflows to infinity, underflows to 0.
double exp2Double(double z) {
    if (z > 1100.0) return std::numeric_limits<double>::infinity();
    if (z < -1100.0) return 0.0;
    double n = roundToInt(z);
    double r = (z - n) * kLn2;  // |r| <= ln2 / 2
    double e = kInvFactorial[16];
    for (int k = 15; k >= 0; --k) e = e * r + kInvFactorial[k];
    // Scaled in two halves so that results near the ends of the range are exact.
    int ni = static_cast<int>(n);
    int half = ni / 2;
    return e * powerOfTwo(half) * powerOfTwo(ni - half);
}

// Natural log of a positive finite double, split as e ln2 + log(m) with
// m in [sqrt(1/2), sqrt(2)); returns log(m) and sets e.
double logMantissa(double d, int& e) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    e = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    double m = std::bit_cast<double>((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    if (m > 0x1.6a09e667f3bcdp+0) {  // sqrt(2)
        m *= 0.5;
        ++e;
    }
    // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172.
    double f = m - 1.0;
    double s = f / (2.0 + f);
    double s2 = s * s;
    double sum = kInvOdd[12];
    for (int k = 11; k >= 0; --k) sum = sum * s2 + kInvOdd[k];
    return 2.0 * s * sum;
}

// log2 of a positive finite float, in double.
double log2Double(float x) {
    int e = 0;
    double lm = logMantissa(x, e);  // floats below the normal range are normal as doubles
    return e + lm * kInvLn2;
}

// A double result as float: past the largest float by half an ulp or more,
// infinity (as IEEE rounds it; the language leaves such a cast undefined).
float toFloat(double d) {
    constexpr double kOverflow = 0x1.ffffffp127;
    if (std::fabs(d) >= kOverflow) return d > 0 ? kInf : -kInf;
    return static_cast<float>(d);
}

bool isInteger(float y) { return std::trunc(y) == y; }
bool isOddInteger(float y) {
    // Floats from 2^24 on are even integers.
    return std::fabs(y) < 0x1p24f && isInteger(y) && (static_cast<std::int64_t>(y) & 1) != 0;
}

}  // namespace

float sin(float x) {
    if (!std::isfinite(x)) return kNaN;
    double r = 0;
    switch (reduce(x, r)) {
        case 0: return static_cast<float>(sinKernel(r));
        case 1: return static_cast<float>(cosKernel(r));
        case 2: return static_cast<float>(-sinKernel(r));
        default: return static_cast<float>(-cosKernel(r));
    }
}

float cos(float x) {
    if (!std::isfinite(x)) return kNaN;
    double r = 0;
    switch (reduce(x, r)) {
        case 0: return static_cast<float>(cosKernel(r));
        case 1: return static_cast<float>(-sinKernel(r));
        case 2: return static_cast<float>(-cosKernel(r));
        default: return static_cast<float>(sinKernel(r));
    }
}

float tan(float x) {
    if (!std::isfinite(x)) return kNaN;
    double r = 0;
    int quadrant = reduce(x, r);
    double s = sinKernel(r), c = cosKernel(r);
    return static_cast<float>((quadrant & 1) ? -c / s : s / c);
}

float atan(float x) {
    if (std::isnan(x)) return x;
    double a = atanPositive(std::fabs(static_cast<double>(x)));
    return static_cast<float>(std::signbit(x) ? -a : a);
}

float atan2(float y, float x) {
    if (std::isnan(y) || std::isnan(x)) return kNaN;
    double a = atan2Upper(std::fabs(static_cast<double>(y)), x);
    return static_cast<float>(std::signbit(y) ? -a : a);
}

float asin(float x) {
    if (!(std::fabs(x) <= 1.0f)) return kNaN;
    double d = x;
    // 1 - x^2 is exact here (x^2 has 48 bits; near 1 the difference is exact).
    double c = std::sqrt(1.0 - d * d);
    double a = atan2Upper(std::fabs(d), c);
    return static_cast<float>(std::signbit(x) ? -a : a);
}

float acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) return kNaN;
    double d = x;
    return static_cast<float>(atan2Upper(std::sqrt(1.0 - d * d), d));
}

float exp(float x) {
    if (std::isnan(x)) return x;
    return toFloat(exp2Double(static_cast<double>(x) * kInvLn2));
}

float log(float x) {
    if (std::isnan(x) || x < 0.0f) return kNaN;
    if (x == 0.0f) return -kInf;
    if (std::isinf(x)) return x;
    int e = 0;
    double lm = logMantissa(x, e);
    return static_cast<float>(e * kLn2 + lm);
}

float log2(float x) {
    if (std::isnan(x) || x < 0.0f) return kNaN;
    if (x == 0.0f) return -kInf;
    if (std::isinf(x)) return x;
    return static_cast<float>(log2Double(x));
}

float pow(float x, float y) {
    // The C library's special cases, in its order.
    if (y == 0.0f || x == 1.0f) return 1.0f;
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    bool odd = isOddInteger(y);
    if (x == 0.0f) {
        if (y < 0.0f) return odd ? std::copysign(kInf, x) : kInf;
        return odd ? x : 0.0f;
    }
    if (std::isinf(y)) {
        float ax = std::fabs(x);
        if (ax == 1.0f) return 1.0f;
        return (ax < 1.0f) == (y < 0.0f) ? kInf : 0.0f;
    }
    if (std::isinf(x)) {
        float magnitude = y < 0.0f ? 0.0f : kInf;
        return x < 0.0f && odd ? -magnitude : magnitude;
    }
    if (x < 0.0f && !isInteger(y)) return kNaN;
    double z = static_cast<double>(y) * log2Double(std::fabs(x));
    float result = toFloat(exp2Double(z));
    return x < 0.0f && odd ? -result : result;
}

}  // namespace engine::det

// Box2D's own sinf, cosf and atan2f land here (engine/box2d/box2d_math.h).
extern "C" {
float bladefling_sinf(float x) { return engine::det::sin(x); }
float bladefling_cosf(float x) { return engine::det::cos(x); }
float bladefling_atan2f(float y, float x) { return engine::det::atan2(y, x); }
float bladefling_expf(float x) { return engine::det::exp(x); }
}
