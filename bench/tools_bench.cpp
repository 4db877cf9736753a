// What the tools cost on a full play scene: the state dump (built, and
// written to a file), the state hash, and one frame beside them for scale.
// Level 116 after 600 headless frames, nobody playing.
#include "scenes.hpp"

#include <engine/headless.hpp>
#include <engine/random.hpp>
#include <engine/state_dump.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Builds the scene afresh for each benchmark, before its timed loop. The fixed seed is set before
// the scene loads, so the random draws start from the same point in each run.
std::unique_ptr<engine::HeadlessRuntime> level116() {
    auto rt = std::make_unique<engine::HeadlessRuntime>();
    (*rt)->random().seed(3);
    (*rt)->store().setInt("level", 116);
    (*rt)->store().setInt("levelfirst", 1);
    content::registerScenes(rt->engine());
    (*rt)->loadScene("Game");
    rt->step(600);
    return rt;
}

// Called after the timed loop, so the object count is the one at the end. Benchmarks that write no
// dump pass 0 bytes.
void counters(benchmark::State& state, engine::Engine& e, std::size_t bytes) {
    state.counters["objects"] = static_cast<double>(e.objects().size());
    state.counters["dumpBytes"] = static_cast<double>(bytes);
}

void DumpText(benchmark::State& state) {
    auto rt = level116();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The scene is not stepped between iterations, so the same state is dumped each time. The
        // string is built and freed inside the loop, so its allocation counts in the time.
        std::string text = engine::stateDump(rt->engine());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    counters(state, rt->engine(), bytes);
}
BENCHMARK(DumpText)->Unit(benchmark::kMillisecond);

void DumpWrittenToAFile(benchmark::State& state) {
    auto rt = level116();
    const auto path = std::filesystem::temp_directory_path() / "bladefling-bench-dump.json";
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ofstream out(path, std::ios::trunc);
        std::string text = engine::stateDump(rt->engine());
        out << text << "\n";
        // Closing inside the loop flushes the stream's buffer, so the write is part of the time;
        // it does not force the data onto the disk.
        out.close();
        // The extra byte is the newline written after the text.
        bytes = text.size() + 1;
    }
    std::filesystem::remove(path);
    counters(state, rt->engine(), bytes);
}
BENCHMARK(DumpWrittenToAFile)->Unit(benchmark::kMillisecond);

void Hash(benchmark::State& state) {
    auto rt = level116();
    for (auto _ : state) benchmark::DoNotOptimize(engine::stateHash(rt->engine()));
    counters(state, rt->engine(), 0);
}
BENCHMARK(Hash)->Unit(benchmark::kMillisecond);

void FrameForScale(benchmark::State& state) {
    auto rt = level116();
    // Unlike the dumps and the hash, this moves the scene on, so later iterations time later
    // moments of the level.
    for (auto _ : state) (*rt)->frame(1.0f / 60.0f);
    counters(state, rt->engine(), 0);
}
BENCHMARK(FrameForScale)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
