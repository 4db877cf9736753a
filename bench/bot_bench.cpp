// The bot's costliest thought: planning one shot, on fields of a few and of
// many enemies, with a boss to park in and the life area block to pass through.
#include "aim.hpp"
#include "rules.hpp"
#include "scenes.hpp"

#include "player/playerContoller.hpp"

#include <engine/headless.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace bot::aim;

// The hero's body, its shot and the walls as the play scene has them.
Field playScene() {
    engine::HeadlessRuntime runtime;
    engine::Engine& e = runtime.engine();
    e.store().setInt("level", 172);  // past the table: an empty field
    e.store().setInt("levelfirst", 1);
    content::registerScenes(e);
    e.loadScene("Game");
    runtime.step(2);
    return bot::readRules(e, *e.findFirst<playerContoller>()).value().shot;
}

Field crowd(int enemies) {
    Field f = playScene();
    f.blade = 8;
    std::uint32_t r = 12345;
    auto next = [&] {
        r = r * 1664525u + 1013904223u;
        return static_cast<float>(r >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < enemies; ++i) {
        Target t;
        t.pos = {-2.6f + 5.2f * next(), -2.3f + 7.4f * next()};
        t.half = {0.4f, 0.4f};
        t.speed = 0.24f;
        t.floorY = -2.3f;
        t.health = 1 + static_cast<int>(4 * next());
        t.worth = 1 + 3 * next();
        f.targets.push_back(t);
    }
    Target boss;
    boss.kind = Kind::Boss;
    boss.pos = {-1.39f, 2.55f};
    boss.half = {1.4f, 0.8f};
    boss.health = 10000;
    boss.worth = 25;
    f.targets.push_back(boss);
    Target block;
    block.kind = Kind::Block;
    block.pos = {-2.55f, 0.2f};
    block.half = {0.55f, 1.4f};
    block.health = 300;
    block.worth = 15;
    f.targets.push_back(block);
    return f;
}

void PlanAShot(benchmark::State& state) {
    const Field f = crowd(static_cast<int>(state.range(0)));
    const Box screen{{0, 0}, {3.5f, 6.4f}};
    for (auto _ : state) benchmark::DoNotOptimize(bestShot(f, screen));
}
BENCHMARK(PlanAShot)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
