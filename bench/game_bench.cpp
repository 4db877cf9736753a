// The play scene's own cost: one headless frame of a crowded level.
#include "scenes.hpp"

#include <engine/headless.hpp>
#include <engine/random.hpp>

#include <benchmark/benchmark.h>

namespace {

void CrowdedLevelFrame(benchmark::State& state) {
    engine::random::seed(3);
    engine::HeadlessRuntime rt;
    rt->store().setInt("level", 110);  // a hundred basic enemies and a block
    rt->store().setInt("levelfirst", 1);
    content::registerScenes(rt.engine());
    rt->loadScene("Game");
    rt.run(30.0f);  // nobody plays: the field fills up
    std::size_t enemies = rt->findWithTag("enamy").size();
    for (auto _ : state) rt->frame(1.0f / 60.0f);
    state.counters["enemies"] = static_cast<double>(enemies);
    state.counters["objects"] = static_cast<double>(rt->objects().size());
}
BENCHMARK(CrowdedLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
