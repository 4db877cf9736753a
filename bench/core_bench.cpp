// The engine core's own costs: the frame with many behaviours, and the scheduler.
#include <engine/headless.hpp>

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

struct Idle : Behaviour {
    void frameStep() override {}
};

// The scheduler reaches hit() through this table by name, so the key has to match the string that
// ScheduleAndFireCalls passes to schedule().
struct Target : Behaviour {
    int calls = 0;
    void hit() { ++calls; }
    const MethodTable& methods() const override { return methodTable<Target>({{"hit", &Target::hit}}); }
};

void FrameWithIdleBehaviours(benchmark::State& state) {
    HeadlessRuntime rt;
    const int count = static_cast<int>(state.range(0));
    rt.load([&](Engine& e) {
        for (int i = 0; i < count; ++i) e.createObject("idle").add<Idle>();
    });
    // One untimed frame first, so that work done once after loading stays out of the figure.
    rt.step(1);
    for (auto _ : state) rt->frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithIdleBehaviours)->Arg(1000);

void ScheduleAndFireCalls(benchmark::State& state) {
    HeadlessRuntime rt;
    Target* target = nullptr;
    rt.load([&](Engine& e) { target = &e.createObject("t").add<Target>(); });
    rt.step(1);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Delays cycle through 0 to 0.099 s, so 10000 calls share 100 due times, 100 calls each.
        // The 0.2 s frame outlasts the longest delay, which leaves no backlog to grow from one
        // iteration to the next.
        for (int i = 0; i < count; ++i) target->schedule("hit", 0.001f * static_cast<float>(i % 100));
        rt->frame(0.2f);  // every call falls due in this frame
    }
    benchmark::DoNotOptimize(target->calls);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ScheduleAndFireCalls)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
