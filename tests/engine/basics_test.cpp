// Number texts, wrapping arithmetic, the random source, rotations.
#include <engine/math.hpp>
#include <engine/numbers.hpp>
#include <engine/random.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <set>

using namespace engine;

TEST(NumberTexts, Formats) {
    struct Case {
        // Halves round away from zero, so 2.25 gives 2.3, and a negative value that rounds to zero
        // loses its sign: -0.04 gives 0.0.
        std::string got, want;
    } cases[] = {
        {toText(150), "150"},    {toText(-150), "-150"},   {toText(2.5f), "2.5"}, {toText(1.0f), "1"},
        {toText(0.1f), "0.1"},   {toText(3.0f), "3"},      {fixed0(2.6f), "3"},   {fixed0(2.4f), "2"},
        {fixed0(-0.2f), "0"},    {fixed0(0.0f), "0"},      {fixed1(3.0f), "3.0"}, {fixed1(2.25f), "2.3"},
        {fixed1(-0.04f), "0.0"}, {fixed1(12.34f), "12.3"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(WrappingArithmetic, WrapsAsThirtyTwoBitTwosComplement) {
    EXPECT_EQ(wrap::add(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(wrap::sub(INT_MIN, 1), INT_MAX);
    EXPECT_EQ(wrap::mul(0x40000000, 4), 0);
    // 5000000000 less 2^32 (4294967296) leaves 705032704.
    EXPECT_EQ(wrap::mul(1000000, 5000), 705032704);
    // The true quotient, 2^31, does not fit, and plain C++ division would be undefined here. Other
    // quotients drop their fraction toward zero, so -7 / 2 is -3.
    EXPECT_EQ(wrap::div(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(wrap::div(7, 2), 3);
    EXPECT_EQ(wrap::div(-7, 2), -3);
}

TEST(RandomSource, SeededRunsRepeatAndStayInRange) {
    Random random;
    random.seed(1234);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(random.range(0, 8));
    random.seed(1234);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(random.range(0, 8), first[i]);

    std::set<int> seen;
    // With 2000 draws over 95 values, missing one is very unlikely, and the seed above makes the
    // outcome the same on each run.
    for (int i = 0; i < 2000; ++i) {
        int v = random.range(0, 95);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 95);
        seen.insert(v);
        // The float range may return its upper bound, while the integer range stops one short of
        // it.
        float f = random.range(2.0f, 4.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 4.0f);
    }
    EXPECT_EQ(seen.size(), 95u);  // every value reachable
    // An empty range gives back its bound.
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(3.0f, 3.0f), 3.0f);
}

TEST(Rotations, EulerRoundTripAndAxes) {
    // A quarter turn about z carries the x axis onto the y axis, which fixes the sense of
    // rotation.
    Quat q = Quat::euler(0, 0, 90);
    Vec3 r = q.rotate({1, 0, 0});
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
    Vec3 e = Quat::euler(10, 20, 30).eulerDegrees();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 20, 1e-3f);
    EXPECT_NEAR(e.z, 30, 1e-3f);
    EXPECT_NEAR(angleDegrees({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(angleDegrees({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-4f);
    // A zero vector has no direction; it stays zero instead of becoming NaN through a division by
    // its length.
    EXPECT_EQ(Vec3{}.normalized(), Vec3{});
}
