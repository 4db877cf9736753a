// The services' costs that a frame or the start of a scene pays: parsing the
// network date, synthesising the game's sounds at start, the audio system's
// per-frame update with many sounds playing, and putting the modules in place.
#include <engine/audio.hpp>
#include <engine/dates.hpp>
#include <engine/headless.hpp>
#include <engine/synth.hpp>

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void ParseHttpDate(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parseHttpDate("Tue, 15 Nov 1994 08:12:31 GMT"));
}
BENCHMARK(ParseHttpDate);

// About the longest effect the game plays: half a second of filtered noise over a sweep.
void SynthesiseExplosion(benchmark::State& state) {
    for (auto _ : state) {
        auto clip = synth::Sound()
                        .tone({.wave = synth::Wave::Noise,
                               .frequency = 900,
                               .endFrequency = 60,
                               .duration = 0.5f,
                               .volume = 0.8f,
                               .lowpassHz = 1200})
                        .tone({.wave = synth::Wave::Sine, .frequency = 120, .endFrequency = 40, .duration = 0.4f})
                        .clip("enemyDeath");
        benchmark::DoNotOptimize(clip);
    }
    state.SetItemsProcessed(state.iterations() * 22050);  // samples
}
BENCHMARK(SynthesiseExplosion)->Unit(benchmark::kMicrosecond);

void FrameWithSoundsPlaying(benchmark::State& state) {
    HeadlessRuntime rt;
    const int count = static_cast<int>(state.range(0));
    auto clip = synth::Sound().tone({.duration = 0.5f}).clip("beep");
    std::vector<AudioSource*> sources;
    rt.load([&](Engine& e) {
        e.createObject("camera").add<AudioListener>();
        for (int i = 0; i < count; ++i) {
            auto& s = e.createObject("speaker").add<AudioSource>();
            s.clip = clip;
            s.loop = true;
            sources.push_back(&s);
        }
    });
    rt.step(1);
    for (auto* s : sources) s->play();
    for (auto _ : state) rt->frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithSoundsPlaying)->Arg(64);

void InstallHeadlessModules(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessRuntime rt;
        benchmark::DoNotOptimize(rt.engine().frameCount());
    }
}
BENCHMARK(InstallHeadlessModules)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
