// Number texts must read the same on every platform the game ships on. The
// desktop's standard library writes floats with std::to_chars; the browser's
// has none, and the engine writes them itself. A large sample of floats is
// written both ways where both exist, and everywhere the texts' digest must be
// the one the desktop's std::to_chars gives.
#include <engine/testing.hpp>

#include <engine/numbers.hpp>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <version>

namespace {

using engine::detail::parseFloatText;
using engine::detail::shortestFloatText;

// (The browser's library has no std::bit_cast.)
std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float fromBits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Scattered bit patterns over every exponent, both sides of every power of
// two (where the gap below is half the gap above), whole numbers, the tenths
// and hundredths the game's tuning uses, and the edges of the type.
std::vector<float> sample() {
    std::vector<float> out;
    for (std::uint32_t i = 0; i < 200000; ++i) out.push_back(fromBits(i * 2654435761u));
    for (int e = -149; e <= 127; ++e) {
        float p = std::ldexp(1.0f, e);
        out.insert(out.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY), -p});
    }
    for (int i = 0; i <= 20000; ++i)
        out.insert(out.end(), {static_cast<float>(i), i / 10.0f, i / 100.0f, -i / 1000.0f});
    using L = std::numeric_limits<float>;
    out.insert(out.end(), {0.0f, -0.0f, L::min(), L::max(), L::lowest(), L::denorm_min(), L::epsilon(), 1e20f, 1e-7f,
                           123456790000.0f, 16777216.0f, 16777217.0f, 1e21f, 0.3f, 2.5f, 1.0f / 3.0f});
    return out;
}

// FNV-1a over the texts, each ended by a newline.
std::uint64_t digest(const std::vector<float>& values, std::string (*text)(float)) {
    std::uint64_t h = 1469598103934665603ull;
    for (float v : values) {
        for (char c : text(v) + "\n") h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

std::string labelText(float v) { return engine::toText(v); }

// The digest of engine::toText over the sample as the desktop's std::to_chars
// makes it (the desktop test below checks this figure against std::to_chars).
constexpr std::uint64_t kLabelDigest = 16858242410712642344ull;

}  // namespace

TEST(FloatText, EverySampledFloatReadsBackAsItself) {
    for (float v : sample()) {
        std::string text = shortestFloatText(v);
        float back = 0;
        ASSERT_TRUE(parseFloatText(text, back)) << text;
        if (std::isnan(v)) {
            ASSERT_TRUE(std::isnan(back)) << text;
            continue;
        }
        ASSERT_EQ(bitsOf(back), bitsOf(v)) << text;
    }
}

TEST(FloatText, LabelsAreByteForByteTheDesktopsOnThisPlatform) { EXPECT_EQ(digest(sample(), labelText), kLabelDigest); }

TEST(FloatText, SpecialValues) {
    EXPECT_EQ(shortestFloatText(INFINITY), "inf");
    EXPECT_EQ(shortestFloatText(-INFINITY), "-inf");
    EXPECT_EQ(shortestFloatText(NAN), "nan");
    EXPECT_EQ(shortestFloatText(-0.0f), "-0");
    EXPECT_EQ(engine::toText(1e20f), "1E+20");
    EXPECT_EQ(engine::toText(-2.5f), "-2.5");
}

TEST(FloatText, ReadsWhatFromCharsReadsAndNothingElse) {
    struct Case {
        const char* text;
        bool reads;
        float value;
    };
    const Case cases[] = {
        {"2.5", true, 2.5f},    {"-0.75", true, -0.75f},    {".5", true, 0.5f},      {"5.", true, 5.0f},
        {"1e3", true, 1000.0f}, {"1E-2", true, 0.01f},      {"inf", true, INFINITY}, {"-infinity", true, -INFINITY},
        {"+1", false, 0},       {" 1", false, 0},           {"1 ", false, 0},        {"0x10", false, 0},
        {"-0x1p3", false, 0},   {"1e", false, 0},           {"-", false, 0},         {"", false, 0},
        {"1e39", false, 0},     {"3.4028236e38", false, 0}, {"1e-50", false, 0},     {"1e-40", true, 1e-40f},
        {"--1", false, 0},      {"e5", false, 0},           {"1,5", false, 0},
    };
    for (const auto& c : cases) {
        float out = 42.0f;
        EXPECT_EQ(parseFloatText(c.text, out), c.reads) << '"' << c.text << '"';
        if (c.reads)
            EXPECT_EQ(out, c.value) << c.text;
        else
            EXPECT_EQ(out, 42.0f) << "left alone on failure: " << c.text;
#if defined(__cpp_lib_to_chars)
        std::string_view s(c.text);
        float lib = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), lib);
        EXPECT_EQ(ec == std::errc() && end == s.data() + s.size(), c.reads) << "from_chars on \"" << c.text << '"';
#endif
    }
}

#if defined(__cpp_lib_to_chars)
TEST(FloatText, TheEnginesTextIsStdToCharsOnEverySampledFloat) {
    auto library = [](float v) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, end);
    };
    int mismatches = 0;
    for (float v : sample())
        if (shortestFloatText(v) != library(v) && ++mismatches <= 5)
            ADD_FAILURE() << "bits " << bitsOf(v) << ": " << shortestFloatText(v) << " vs " << library(v);
    EXPECT_EQ(mismatches, 0);
}
#endif
