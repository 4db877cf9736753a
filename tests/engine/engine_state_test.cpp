// What each engine owns: two engines in one process (as the tests make them)
// share no log, random source, listener volume or warning told once.
#include <engine/audio.hpp>
#include <engine/collider.hpp>
#include <engine/headless.hpp>
#include <engine/log.hpp>
#include <engine/random.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

std::vector<int> draws(Random& random, int n = 5) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(random.range(0, 1000000));
    return out;
}

TEST(EngineState, TwoEnginesShareNoLogRandomSourceOrListenerVolume) {
    HeadlessRuntime a, b;
    LogCapture inA(a->log()), inB(b->log());

    // Each starts from the same unseeded sequence, whatever the other drew.
    Random fresh;
    const std::vector<int> expected = draws(fresh);
    EXPECT_EQ(draws(a->random()), expected);
    EXPECT_EQ(draws(b->random()), expected);
    a->random().seed(42);
    Random fortyTwo;
    fortyTwo.seed(42);
    const std::vector<int> after = draws(fresh);
    EXPECT_EQ(draws(b->random()), after);  // b goes on with its own sequence
    EXPECT_EQ(draws(a->random()), draws(fortyTwo));

    a->log().message("only in a");
    EXPECT_EQ(inA.texts(), std::vector<std::string>{"only in a"});
    EXPECT_TRUE(inB.texts().empty());
    EXPECT_TRUE(b->log().recent().empty());

    AudioListener::setVolume(a.engine(), 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(a.engine()), 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(b.engine()), 1.0f);
}

// A warning an engine gives once (here: colliders without a physics world) is
// given once by each engine, not once per process.
TEST(EngineState, AWarningToldOnceIsToldOncePerEngine) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Engine bare;  // no modules: no physics world
        LogCapture log(bare.log());
        for (int i = 0; i < 3; ++i) bare.createObject().add<BoxCollider>();
        EXPECT_EQ(log.texts(LogLevel::Error),
                  std::vector<std::string>{
                      "Physics: the engine has no physics world; rigid bodies and colliders do nothing"});
    }
}

}  // namespace
