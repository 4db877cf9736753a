// The physics world finds overlapping trigger pairs itself, outside Box2D:
// the notifications must be exactly those that Box2D's own sensor contacts
// would give, step by step and in the same order, however the shapes meet.
#include <engine/testing.hpp>

#include <engine/headless.hpp>
#include <engine/physics.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace engine;
using detail::ContactTracker;

namespace {

// Every notification, as "step object kind other".
struct Journal : Behaviour {
    std::vector<std::string>* lines = nullptr;
    void note(const char* kind, const Contact& c) {
        lines->push_back(std::to_string(engine().physicsStepCount()) + " " + object().name() + " " + kind + " " +
                         c.other->name());
    }
    void onTriggerEnter(const Contact& c) override { note("enter", c); }
    void onTriggerStay(const Contact& c) override { note("stay", c); }
    void onTriggerLeave(const Contact& c) override { note("leave", c); }
    void onCollision(const Contact& c) override { note("collision", c); }
};

struct Counts {
    int enters = 0, stays = 0, leaves = 0, collisions = 0;
};
Counts count(const std::vector<std::string>& lines) {
    Counts n;
    for (const std::string& l : lines) {
        n.enters += l.find(" enter ") != std::string::npos;
        n.stays += l.find(" stay ") != std::string::npos;
        n.leaves += l.find(" leave ") != std::string::npos;
        n.collisions += l.find(" collision ") != std::string::npos;
    }
    return n;
}

// A crowded box: walls; static volumes, straight and turned; a kinematic
// sweeper; and dynamic bodies of both shapes, with a trigger of their own,
// some spinning, some set in the middle of each other, one switched between
// trigger and solid. Everything is moved by the solver and, now and then, by
// hand, so pairs begin, go on and end throughout. Besides, at fixed times: a
// ghost inside a solid block turns solid and back; two ghosts inside each
// other both turn solid; a body inside a volume turns kinematic and back.
std::vector<std::string> play(ContactTracker::TriggerPass pass, unsigned seed) {
    std::vector<std::string> lines;
    HeadlessRuntime rt;
    detail::PhysicsAccess::state(*rt->module<PhysicsWorld>()).setTriggerPass(pass);
    std::vector<SceneObject*> movers;
    Collider* switcher = nullptr;
    Collider *ghost = nullptr, *twinA = nullptr, *twinB = nullptr;
    RigidBody* turncoat = nullptr;
    rt.load([&](Engine& e) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> place(-4.5f, 4.5f), speed(-6, 6), size(0.2f, 1.2f), turn(-90, 90);
        int n = 0;
        auto object = [&](const char* kind, Vec3 at) -> SceneObject& {
            SceneObject& o = e.createObject(std::string(kind) + std::to_string(n++));
            o.setPosition(at);
            o.add<Journal>().lines = &lines;
            return o;
        };
        for (Vec3 at : {Vec3{0, 5.5f, 0}, Vec3{0, -5.5f, 0}}) object("wall", at).add<BoxCollider>().size = {12, 1, 1};
        for (Vec3 at : {Vec3{5.5f, 0, 0}, Vec3{-5.5f, 0, 0}}) object("wall", at).add<BoxCollider>().size = {1, 12, 1};
        for (int i = 0; i < 6; ++i) {
            SceneObject& v = object("volume", {place(random), place(random), 0});
            if (i % 2) v.setRotation(Quat::euler(0, 0, turn(random)));
            auto& box = v.add<BoxCollider>();
            box.size = {size(random) * 2, size(random) * 2, 1};
            box.isTrigger = true;
        }
        auto floater = [&](const char* kind, Vec3 at, float radius) -> RigidBody& {
            SceneObject& o = object(kind, at);
            auto& rb = o.add<RigidBody>();
            rb.gravityScale = 0;
            rb.freezeRotation = true;
            auto& c = o.add<CircleCollider>();
            c.radius = radius;
            c.isTrigger = true;
            return rb;
        };
        SceneObject& block = object("block", {-3, -3, 0});
        block.add<BoxCollider>().size = {1.5f, 1.5f, 1};
        ghost = floater("ghost", {-3, -3, 0}, 0.3f).object().get<Collider>();
        twinA = floater("twin", {3, -3, 0}, 0.4f).object().get<Collider>();
        twinB = floater("twin", {3.3f, -3, 0}, 0.4f).object().get<Collider>();
        SceneObject& den = object("den", {3, 3, 0});
        auto& denBox = den.add<BoxCollider>();
        denBox.size = {2, 2, 1};
        denBox.isTrigger = true;
        turncoat = &floater("turncoat", {3, 3, 0}, 0.3f);
        SceneObject& sweeper = object("sweeper", {-4, 0, 0});
        auto& kb = sweeper.add<RigidBody>();
        kb.kinematic = true;
        kb.setVelocity({3, 0.5f, 0});
        auto& sweep = sweeper.add<CircleCollider>();
        sweep.radius = 0.8f;
        sweep.isTrigger = true;
        for (int i = 0; i < 60; ++i) {
            // A third start on one spot, overlapping each other from the first step.
            Vec3 at = i % 3 == 0 ? Vec3{0.5f, 0.5f, 0} : Vec3{place(random), place(random), 0};
            SceneObject& o = object(i % 2 ? "box" : "ball", at);
            auto& rb = o.add<RigidBody>();
            rb.gravityScale = 0;
            rb.freezeRotation = i % 6 != 1;
            rb.setVelocity({speed(random), speed(random), 0});
            if (!rb.freezeRotation) rb.setAngularVelocity(turn(random) * 4);
            float s = size(random) * 0.5f;
            Collider* trigger;
            if (i % 2) {
                auto& body = o.add<BoxCollider>();
                body.size = {s, s * 1.5f, 1};
                body.restitution = 1;
                auto& volume = o.add<BoxCollider>();
                volume.size = {s * 2, s * 2, 1};
                trigger = &volume;
            } else {
                auto& body = o.add<CircleCollider>();
                body.radius = s * 0.5f;
                body.restitution = 1;
                auto& volume = o.add<CircleCollider>();
                volume.radius = s;
                trigger = &volume;
            }
            trigger->isTrigger = true;
            if (i == 7) switcher = o.get<Collider>();  // its body collider
            movers.push_back(&o);
        }
    });
    for (int frame = 0; frame < 150; ++frame) {
        if (frame % 25 == 10) switcher->isTrigger = !switcher->isTrigger;
        if (frame == 5 || frame == 9) ghost->isTrigger = !ghost->isTrigger;
        if (frame == 6) twinA->isTrigger = twinB->isTrigger = false;
        if (frame == 4 || frame == 8) turncoat->kinematic = !turncoat->kinematic;
        if (frame % 30 == 15)  // game code moves a few bodies by hand
            for (std::size_t i = 0; i < movers.size(); i += 5)
                movers[i]->setPosition(movers[(i + 3) % movers.size()]->position());
        rt.step(1, 0.02f);
    }
    return lines;
}

TEST(TriggerPass, GivesBox2DsOwnNotificationsStepByStepInTheSameOrder) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::vector<std::string> own = play(ContactTracker::TriggerPass::Own, seed);
        std::vector<std::string> box2d = play(ContactTracker::TriggerPass::Box2D, seed);
        // The field is busy: every kind of notification happens plenty of times.
        Counts n = count(box2d);
        EXPECT_GT(n.enters, 100);
        EXPECT_GT(n.stays, 1000);
        EXPECT_GT(n.leaves, 100);
        EXPECT_GT(n.collisions, 50);
        ASSERT_EQ(own.size(), box2d.size());
        for (std::size_t i = 0; i < own.size(); ++i) ASSERT_EQ(own[i], box2d[i]) << "notification " << i;
    }
}

}  // namespace
