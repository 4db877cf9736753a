// The physics world's cost over Box2D's own: one physics step of 200 moving
// circles, each with a trigger, in a 20 x 20 field of walls and trigger
// volumes, with every contact delivered to a behaviour; beside it the bare
// Box2D step of the very same bodies and shapes, Box2D making and testing
// every contact itself (triggers included); and the whole engine frame around
// a step.
#include "physics/world_state.hpp"

#include <engine/headless.hpp>
#include <engine/physics.hpp>

#include <benchmark/benchmark.h>

#include <random>

using namespace engine;

namespace {

constexpr int kCircles = 200;

struct Counter : Behaviour {
    int events = 0;
    void onTriggerEnter(const Contact& c) override { events += c.other != nullptr; }
    void onTriggerStay(const Contact& c) override { events += c.other != nullptr; }
    void onTriggerLeave(const Contact& c) override { events += c.other != nullptr; }
    void onCollision(const Contact& c) override { events += c.other != nullptr; }
};

void buildField(Engine& e) {
    auto box = [&](Vec3 at, Vec3 size, bool trigger, const char* tag) {
        SceneObject& o = e.createObject(tag);
        o.setTag(tag);
        o.setPosition(at);
        auto& c = o.add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        c.friction = 0;
        c.restitution = 1;
    };
    // The walls around the field, a few posts, and a grid of volumes.
    box({0, 10.5f, 0}, {22, 1, 1}, false, "topBlock");
    box({0, -10.5f, 0}, {22, 1, 1}, false, "downBlock");
    box({-10.5f, 0, 0}, {1, 22, 1}, false, "leftBlock");
    box({10.5f, 0, 0}, {1, 22, 1}, false, "rightBlock");
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) box({i * 6.0f + 3, j * 6.0f + 3, 0}, {0.5f, 0.5f, 1}, false, "post");
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) box({i * 4.0f - 8, j * 4.0f - 8, 0}, {2, 2, 1}, true, "lifeArea");

    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-9.5f, 9.5f), speed(-4.0f, 4.0f);
    for (int i = 0; i < kCircles; ++i) {
        SceneObject& o = e.createObject("enemy");
        o.setTag("enamy");
        o.setPosition({place(random), place(random), 0});
        auto& rb = o.add<RigidBody>();
        rb.gravityScale = 0;
        rb.freezeRotation = true;
        rb.setVelocity({speed(random), speed(random), 0});
        auto& body = o.add<CircleCollider>();
        body.radius = 0.2f;
        body.friction = 0;
        body.restitution = 1;
        auto& volume = o.add<CircleCollider>();
        volume.radius = 0.4f;
        volume.isTrigger = true;
        o.add<Counter>();
    }
}

// A field that has run for a second, so that its contacts are under way.
struct Field {
    HeadlessRuntime rt;
    explicit Field(detail::ContactTracker::TriggerPass pass = detail::ContactTracker::TriggerPass::Own) {
        detail::PhysicsAccess::state(*rt->module<PhysicsWorld>()).setTriggerPass(pass);
        rt.load(buildField);
        rt.step(50, 0.02f);
    }
    PhysicsWorld& physics() { return *rt->module<PhysicsWorld>(); }
};

void PhysicsStepWithDelivery(benchmark::State& state) {
    Field field;
    PhysicsWorld& physics = field.physics();
    for (auto _ : state) physics.physicsStep(Engine::kPhysicsStep);
    state.counters["pairs"] = static_cast<double>(engine::detail::PhysicsAccess::state(physics).contacts().pairCount());
    state.counters["events"] =
        static_cast<double>(engine::detail::PhysicsAccess::state(physics).contacts().eventCount());
}
BENCHMARK(PhysicsStepWithDelivery)->Unit(benchmark::kMicrosecond);

void RawBox2DStep(benchmark::State& state) {
    Field field(detail::ContactTracker::TriggerPass::Box2D);
    b2World& world = engine::detail::PhysicsAccess::state(field.physics()).world();
    for (auto _ : state) world.Step(Engine::kPhysicsStep, detail::kVelocityIterations, detail::kPositionIterations);
    state.counters["contacts"] = static_cast<double>(world.GetContactCount());
}
BENCHMARK(RawBox2DStep)->Unit(benchmark::kMicrosecond);

// The engine frame around one physics step (start queue, frame steps, scheduler).
void EngineFrameWithOneStep(benchmark::State& state) {
    Field field;
    for (auto _ : state) field.rt->frame(Engine::kPhysicsStep);
}
BENCHMARK(EngineFrameWithOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
