// The play scene's own cost: one headless frame of a crowded level.
#include "scenes.hpp"

#include "crowd.hpp"

#include "level/enemySpawner.hpp"
#include "level/levelManager.hpp"

#include "physics/world_state.hpp"

#include <engine/headless.hpp>
#include <engine/physics.hpp>
#include <engine/random.hpp>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

// Level 110 releases a hundred basic enemies and a block; nobody plays, so the
// field fills up. The enemies on the attack line do no harm here, or the level
// would be lost long before the field is crowded. Frames are timed once the
// spawner has released everything, so every timed frame holds the same crowd.
void CrowdedLevelFrame(benchmark::State& state) {
    constexpr std::size_t kCrowd = 100;
    constexpr int kMaxWarmUpFrames = 180 * 60;
    engine::HeadlessRuntime rt;
    rt->random().seed(3);
    rt->store().setInt("level", 110);
    rt->store().setInt("levelfirst", 1);
    content::registerScenes(rt.engine());
    rt->loadScene("Game");
    rt.step(1);
    auto* lm = rt->findFirst<levelManager>();
    auto* spawner = rt->findFirst<enemySpawner>();
    if (!lm || !spawner) {
        state.SkipWithError("the play scene has no level manager or spawner");
        return;
    }
    lm->enemydamage = 0;  // every enemy reads it when it starts
    auto enemies = [&] { return rt->findWithTag("enamy").size(); };
    auto released = [&] { return spawner->spawnCont == 0 && spawner->lifeAreaCont == 0; };
    for (int f = 0; f < kMaxWarmUpFrames && lm->play && !(released() && enemies() >= kCrowd); ++f) rt.step(1);
    if (!lm->play) {
        state.SkipWithError("the level ended before the field filled");
        return;
    }
    if (!released() || enemies() < kCrowd) {
        state.SkipWithError("the field never filled");
        return;
    }
    const std::size_t crowd = enemies();
    for (auto _ : state) rt->frame(1.0f / 60.0f);
    if (!lm->play || enemies() != crowd) {
        state.SkipWithError("the crowd changed while frames were timed");
        return;
    }
    state.counters["enemies"] = static_cast<double>(crowd);
    state.counters["objects"] = static_cast<double>(rt->objects().size());
}
BENCHMARK(CrowdedLevelFrame)->Unit(benchmark::kMicrosecond);

// The crowded level 116 (crowd.hpp), one frame without rendering. The
// argument is the number of basic enemies, to show how the cost grows with it.
void CrowdedLevel116(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    engine::HeadlessRuntime rt;
    bench::Crowd crowd(rt.engine(), enemies);
    if (!crowd.error().empty()) {
        state.SkipWithError(crowd.error().c_str());
        return;
    }
    for (auto _ : state) {
        crowd.hold();
        rt->frame(bench::Crowd::kFrame);
    }
    if (!crowd.unchanged()) {
        state.SkipWithError("the crowd or the life changed while frames were timed");
        return;
    }
    state.counters["enemies"] = static_cast<double>(crowd.alive());
    state.counters["objects"] = static_cast<double>(rt->objects().size());
    state.SetComplexityN(enemies);
}
// The crowded level's physics step alone: the physics world's (sync, Box2D,
// its own trigger pairs, delivery to the enemies) beside the bare Box2D step
// of the same crowd with Box2D making and testing every contact itself.
void CrowdedLevel116PhysicsStep(benchmark::State& state) {
    const bool raw = state.range(0) != 0;
    engine::HeadlessRuntime rt;
    auto& physics = *rt->module<engine::PhysicsWorld>();
    if (raw)
        engine::detail::PhysicsAccess::state(physics).setTriggerPass(
            engine::detail::ContactTracker::TriggerPass::Box2D);
    bench::Crowd crowd(rt.engine(), 100);
    if (!crowd.error().empty()) {
        state.SkipWithError(crowd.error().c_str());
        return;
    }
    b2World& world = engine::detail::PhysicsAccess::state(physics).world();
    for (auto _ : state) {
        if (raw)
            world.Step(engine::Engine::kPhysicsStep, engine::detail::kVelocityIterations,
                       engine::detail::kPositionIterations);
        else
            physics.physicsStep(engine::Engine::kPhysicsStep);
    }
    state.counters["contacts"] = static_cast<double>(world.GetContactCount());
}
BENCHMARK(CrowdedLevel116PhysicsStep)->ArgName("rawBox2D")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK(CrowdedLevel116)->Arg(25)->Arg(50)->Arg(100)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
