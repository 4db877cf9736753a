// Game time: a frame's real time -> its frame time, game clock and physics steps.
#include <engine/testing.hpp>

#include <engine/engine.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

using namespace engine;

namespace {

// Inputs first, then what advanceGameTime must give for them. A GameTime is written as its clock
// and then the time carried towards the next physics step: {5, 0.015} with a frame of 0.005 s
// reaches 0.02, one whole step with nothing left over.
struct TimingCase {
    const char* what;
    GameTime before;
    float real, scale;
    bool suspended;
    float realTime, frameTime;
    int steps;
    double carryAfter;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.what; }

class GameTimeTable : public ::testing::TestWithParam<TimingCase> {};

TEST_P(GameTimeTable, FrameTimeStepsAndCarry) {
    const TimingCase& c = GetParam();
    FrameTiming t = advanceGameTime(c.before, c.real, c.scale, c.suspended);
    EXPECT_FLOAT_EQ(t.realTime, c.realTime);
    EXPECT_FLOAT_EQ(t.frameTime, c.frameTime);
    EXPECT_EQ(t.physicsSteps, c.steps);
    EXPECT_NEAR(t.after.physicsCarry, c.carryAfter, 1e-6);
    // The clock grows by the scaled and capped frame time, so a suspended frame or a scale of 0
    // must leave it where it was.
    EXPECT_DOUBLE_EQ(t.after.clock, c.before.clock + t.frameTime);
}

constexpr float kThird = 1.0f / 3.0f;

// A step is 0.02 s. Capped at a third of a second, a stall holds 16 steps (0.32) and carries
// 0.0133. Real time is capped before it is scaled: 1 s at half speed gives 0.1667 s and 8 steps,
// where scaling first would give 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameTimeTable,
    ::testing::Values(
        TimingCase{"a 60 Hz frame", {}, 1 / 60.f, 1, false, 1 / 60.f, 1 / 60.f, 0, 1 / 60.0},
        TimingCase{"two steps due, a part carried", {}, 0.05f, 1, false, 0.05f, 0.05f, 2, 0.01},
        TimingCase{"the carry completes a step", {5, 0.015}, 0.005f, 1, false, 0.005f, 0.005f, 1, 0},
        TimingCase{"slow time halves game time", {}, 0.04f, 0.5f, false, 0.04f, 0.02f, 1, 0},
        TimingCase{"scale 0: real time runs, game time stops", {2, 0.01}, 0.05f, 0, false, 0.05f, 0, 0, 0.01},
        TimingCase{"suspended: the same, whatever the scale", {2, 0.01}, 0.05f, 1, true, 0.05f, 0, 0, 0.01},
        TimingCase{"a stall is capped at a third", {}, 1.0f, 1, false, kThird, kThird, 16, kThird - 0.32},
        TimingCase{"the cap is on game time too", {}, 0.25f, 2, false, 0.25f, kThird, 16, kThird - 0.32},
        TimingCase{"a capped stall in slow time", {}, 1.0f, 0.5f, false, kThird, kThird / 2, 8, kThird / 2 - 0.16},
        TimingCase{"a clock that steps back is no time", {1, 0.004}, -0.5f, 1, false, 0, 0, 0, 0.004}),
    [](const auto& test) {
        std::string name = test.param.what;
        // Test names take letters, digits and underscores. The cast is needed because isalnum is
        // undefined for negative chars.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Rounding must not lose steps: frames that add up to a whole number of steps
// give exactly that many, whatever their length. At 31 and 61 Hz the float sum
// of the frames falls just short of the last step.
TEST(GameTime, FramesOfAnyLengthGiveFiftyStepsASecond) {
    for (int hz : {30, 31, 60, 61, 75, 144}) {
        GameTime time;
        int steps = 0;
        for (int i = 0; i < hz * 4; ++i) {
            FrameTiming t = advanceGameTime(time, 1.0f / static_cast<float>(hz), 1, false);
            steps += t.physicsSteps;
            // Without the carry handed on, a 144 Hz frame of about 0.007 s would never fill a
            // step.
            time = t.after;
        }
        EXPECT_EQ(steps, 200) << hz << " Hz";
        EXPECT_NEAR(time.clock, 4.0, 1e-4) << hz << " Hz";
    }
}

}  // namespace
