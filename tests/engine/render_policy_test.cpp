// The picture's scale and multisampling: the cap on its pixels, and the steps
// down while frames run late and back up once they are on time.
#include "gfx/render_policy.hpp"

#include <gtest/gtest.h>

#include <cmath>

using engine::gfx::RenderPolicy;

namespace {

// Feeds `seconds` of frames `interval` apart; returns the levels seen after each change.
std::vector<int> run(RenderPolicy& p, double interval, double seconds) {
    std::vector<int> levels;
    for (double t = 0; t < seconds - 1e-9; t += interval)
        if (p.frameInterval(interval)) levels.push_back(p.level());
    return levels;
}

TEST(RenderPolicy, CapsThePictureAtTwiceTheReferencePixels) {
    struct Case {
        int w, h;
        int targetW, targetH;
    };
    const Case cases[] = {
        {540, 960, 540, 960},     // the reference itself
        {1280, 720, 1280, 720},   // a desktop window under the cap
        {1080, 1920, 764, 1358},  // a phone at 2x: capped
        {1071, 1904, 764, 1358},  // 412 x 732 CSS pixels at 2.6
        {2160, 3840, 764, 1358},  // a 4K portrait screen
        {0, 0, 0, 0},             // no drawable
    };
    for (const Case& c : cases) {
        RenderPolicy p(4);
        p.setScreen(c.w, c.h);
        EXPECT_EQ(p.targetWidth(), c.targetW) << c.w << "x" << c.h;
        EXPECT_EQ(p.targetHeight(), c.targetH) << c.w << "x" << c.h;
        EXPECT_LE(static_cast<double>(p.targetWidth()) * p.targetHeight(), 2 * 540 * 960 * 1.002);
        EXPECT_EQ(p.samples(), 4);
    }
}

TEST(RenderPolicy, LateFramesStepDownOneLevelASecondToTheFloor) {
    RenderPolicy p(4, true);
    p.setScreen(1071, 1904);
    const float capped = p.scale();
    // A second of frames at 25 ms: one step, multisampling first.
    EXPECT_EQ(run(p, 0.025, 1.0), std::vector<int>({1}));
    EXPECT_EQ(p.samples(), 2);
    EXPECT_FLOAT_EQ(p.scale(), capped);
    EXPECT_EQ(run(p, 0.025, 10.0), std::vector<int>({2, 3, 4}));
    EXPECT_EQ(p.samples(), 0);
    EXPECT_FLOAT_EQ(p.scale(), capped * 0.6f);
    EXPECT_EQ(p.level(), p.levels() - 1);
}

TEST(RenderPolicy, FramesOnTimeForSeveralSecondsStepBackUp) {
    // Intervals a binary fraction of a second, so that seconds add up exactly.
    constexpr double kLate = 1.0 / 32, kOnTime = 1.0 / 64;
    RenderPolicy p(4, true);
    p.setScreen(540, 960);
    run(p, kLate, 2.0);
    ASSERT_EQ(p.level(), 2);
    // On time, but up only after five seconds of it.
    EXPECT_TRUE(run(p, kOnTime, 4.0).empty());
    EXPECT_EQ(run(p, kOnTime, 1.0), std::vector<int>({1}));
    // Too slow again at once: the next try waits twice as long.
    EXPECT_EQ(run(p, kLate, 1.0), std::vector<int>({2}));
    EXPECT_TRUE(run(p, kOnTime, 9.0).empty());
    EXPECT_EQ(run(p, kOnTime, 1.0), std::vector<int>({1}));
    EXPECT_EQ(p.samples(), 2);
}

TEST(RenderPolicy, NeitherPausesNorMiddlingFramesNorAFixedPolicyStep) {
    RenderPolicy adaptive(4, true), fixed(4, false);
    adaptive.setScreen(540, 960);
    fixed.setScreen(540, 960);
    EXPECT_TRUE(run(adaptive, 0.5, 20.0).empty()) << "pauses (a hidden page) count for nothing";
    EXPECT_TRUE(run(adaptive, 0.019, 20.0).empty()) << "19 ms is not late";
    EXPECT_TRUE(run(fixed, 0.05, 20.0).empty());
    EXPECT_EQ(fixed.level(), 0);
    // A second with a third of its frames late (the median decides) does not step either.
    for (int i = 0; i < 120; ++i) adaptive.frameInterval(i % 3 ? 0.012 : 0.030);
    EXPECT_EQ(adaptive.level(), 0);
}

TEST(RenderPolicy, WithoutMultisamplingOnlyTheScaleSteps) {
    RenderPolicy p(0, true);
    p.setScreen(540, 960);
    EXPECT_EQ(p.levels(), 3);
    run(p, 0.03, 1.0);
    EXPECT_EQ(p.samples(), 0);
    EXPECT_FLOAT_EQ(p.scale(), 0.8f);
}

}  // namespace
