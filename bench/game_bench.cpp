// The play scene's own cost: one headless frame of a crowded level.
#include "scenes.hpp"

#include "enemies/Enamy.hpp"
#include "enemies/enamyBomb.hpp"
#include "level/enemySpawner.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"

#include <engine/headless.hpp>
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

// Level 116: a hundred basic enemies and ten bombs. By their own rules every
// enemy slides toward x = 0 and is pinned on the attack line, so the whole
// crowd piles on one spot and every enemy's trigger overlaps every other one:
// the physics step and its stay notifications dominate. The level's own
// spawner builds the crowd, faster than the level would. The attack drains
// nothing (every enemy reads the drain when it starts), and the bombs, which
// would explode on the line, are held in a row on top of the pile, touching
// it. The argument is the number of basic enemies, to show the cost growing
// linearly with it.
void CrowdedLevel116(benchmark::State& state) {
    const int crowd = static_cast<int>(state.range(0));
    constexpr int kBombs = 10;
    constexpr int kMaxWarmUpFrames = 120 * 60;
    engine::HeadlessRuntime rt;
    rt->random().seed(3);
    rt->store().setInt("level", 116);
    rt->store().setInt("levelfirst", 1);
    content::registerScenes(rt.engine());
    rt->loadScene("Game");
    rt.step(1);
    auto* lm = rt->findFirst<levelManager>();
    auto* spawner = rt->findFirst<enemySpawner>();
    auto* life = rt->findFirst<playerLife>();
    if (!lm || !spawner || !life) {
        state.SkipWithError("the play scene has no level manager, spawner or player life");
        return;
    }
    if (spawner->spawnCont != 100 || spawner->bombStilTwoCount != kBombs) {
        state.SkipWithError("level 116 no longer releases 100 enemies and 10 bombs");
        return;
    }
    lm->enemydamage = 0;
    spawner->spawnCont = crowd;
    spawner->spawnTime = 0.1f;

    std::vector<engine::SceneObject*> bombs;
    auto hold = [&] {
        for (std::size_t i = 0; i < bombs.size(); ++i)
            bombs[i]->setPosition({-0.45f + 0.1f * static_cast<float>(i), -1.65f, -0.7f});
    };
    auto settled = [&] {
        bombs.clear();
        for (auto* b : rt->findAll<enamyBomb>()) bombs.push_back(&b->object());
        int onLine = 0;
        for (auto* e : rt->findAll<Enamy>()) onLine += e->object().position().y < -2.0f;
        return spawner->spawnCont == 0 && spawner->bombStilTwoCount == 0 && onLine == crowd &&
               bombs.size() == kBombs;
    };
    int frames = 0;
    for (; frames < kMaxWarmUpFrames && lm->play && !settled(); ++frames) {
        hold();
        rt.step(1);
    }
    if (!lm->play || frames == kMaxWarmUpFrames) {
        state.SkipWithError("the crowd never settled on the attack line");
        return;
    }
    for (int f = 0; f < 60; ++f) {  // a second for the pushes and pins to settle
        hold();
        rt.step(1);
    }
    const float fullLife = life->health;
    const std::size_t alive = rt->findWithTag("enamy").size();
    for (auto _ : state) {
        hold();
        rt->frame(1.0f / 60.0f);
    }
    if (!lm->play || rt->findWithTag("enamy").size() != alive || life->health != fullLife) {
        state.SkipWithError("the crowd or the life changed while frames were timed");
        return;
    }
    state.counters["enemies"] = static_cast<double>(alive);
    state.counters["objects"] = static_cast<double>(rt->objects().size());
    state.SetComplexityN(crowd);
}
BENCHMARK(CrowdedLevel116)->Arg(25)->Arg(50)->Arg(100)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
