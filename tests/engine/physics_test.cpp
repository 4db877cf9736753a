// The planar physics world: contacts (enter, stay, leave, collision) and their
// delivery, forces, queries and picking, and how bodies follow their objects.
#include <engine/camera.hpp>
#include <engine/headless.hpp>
#include <engine/physics.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every contact notification, in delivery order, as "watcher kind tag @step".
std::vector<std::string> journal;

// Records each notification three ways: a counter per kind, the physics step it came in, and a
// line in the shared journal. The counters belong to one watcher, while the journal shows the
// order between watchers.
class Watcher : public Behaviour {
public:
    int enters = 0, stays = 0, leaves = 0, collisions = 0;
    std::vector<std::uint64_t> enterSteps, staySteps, leaveSteps;
    std::vector<Collider*> others;  // otherCollider of every enter
    // Optional hook that lets a test change the world in the middle of delivery. It runs last in
    // onTriggerEnter, so the enter is already recorded when the hook switches something off.
    std::function<void(const Contact&)> whenEntered;

    void onTriggerEnter(const Contact& c) override {
        ++enters;
        enterSteps.push_back(step());
        others.push_back(c.otherCollider);
        note("enter", c);
        if (whenEntered) whenEntered(c);
    }
    void onTriggerStay(const Contact& c) override {
        ++stays;
        staySteps.push_back(step());
        note("stay", c);
    }
    void onTriggerLeave(const Contact& c) override {
        ++leaves;
        leaveSteps.push_back(step());
        note("leave", c);
    }
    void onCollision(const Contact& c) override {
        ++collisions;
        note("collision", c);
    }

private:
    // During delivery the count already includes the step being delivered, so contacts of the very
    // first step are noted as @1.
    std::uint64_t step() const { return engine().physicsStepCount(); }
    // The line starts with the name of the object that hears and gives the tag of the other side,
    // as in "volume enter Player @21".
    void note(const char* kind, const Contact& c) {
        journal.push_back(object().name() + " " + kind + " " + c.tag() + " @" + std::to_string(step()));
    }
};

// With a parent, the position is local to it; without one, it is a world position. The tag is what
// the other side's journal lines will show.
SceneObject& named(Engine& e, const std::string& name, const std::string& tag, Vec3 at, SceneObject* parent = nullptr) {
    SceneObject& o = e.createObject(name, parent);
    o.setTag(tag);
    if (parent)
        o.setLocalPosition(at);
    else
        o.setPosition(at);
    return o;
}

// A static box collider.
BoxCollider& block(Engine& e, const std::string& name, const std::string& tag, Vec3 at, Vec3 size, bool trigger) {
    auto& c = named(e, name, tag, at).add<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

// A dynamic circle that floats (gravity scale 0) unless told otherwise.
RigidBody& ball(Engine& e, const std::string& name, const std::string& tag, Vec3 at, float radius = 0.5f) {
    // The body goes on before the circle, and both sit on one object, so callers reach the shape
    // through get<Collider>() on the returned body's object.
    SceneObject& o = named(e, name, tag, at);
    auto& rb = o.add<RigidBody>();
    rb.gravityScale = 0;
    o.add<CircleCollider>().radius = radius;
    return rb;
}

// Drops the depth, since the physics plane is x and y.
Vec2 flat(const Vec3& v) { return {v.x, v.y}; }

class PhysicsTest : public ::testing::Test {
protected:
    // The journal is global and outlives each test, so it must be emptied here or lines from an
    // earlier test would remain.
    void SetUp() override { journal.clear(); }
    // Reaches the world of the fixture's own runtime; tests that build a local HeadlessRuntime
    // have a separate world.
    PhysicsWorld& world() { return *rt->module<PhysicsWorld>(); }
    HeadlessRuntime rt;
};

// ---- Trigger notifications ---------------------------------------------------------

// A ball of radius 0.5 crosses a 1 x 1 trigger at 0.1 per step from x = -3.05:
// it overlaps after steps 21 to 40 (x = -0.95 ... 0.95), whatever the frame
// length: short frames with no step in some, exact steps, long frames with many.
TEST_F(PhysicsTest, APassageEntersOnceStaysEachPhysicsStepAndLeavesOnce) {
    // The enter takes step 21 and the leave step 41, so the stays fill 22 to 40: the step of an
    // enter brings no stay as well.
    std::vector<std::uint64_t> everyStep;
    for (std::uint64_t s = 22; s <= 40; ++s) everyStep.push_back(s);
    for (float frameTime : {1.0f / 60, 0.02f, 0.1f, 1.0f / 3}) {
        SCOPED_TRACE(frameTime);
        journal.clear();
        // A fresh runtime for each frame length starts the step count at zero again, so the same
        // step numbers can be expected every time.
        HeadlessRuntime run;
        Watcher *volume = nullptr, *hero = nullptr;
        run.load([&](Engine& e) {
            volume = &block(e, "volume", "volume", {0, 0, 0}, {1, 1, 1}, true).object().add<Watcher>();
            RigidBody& rb = ball(e, "hero", "Player", {-3.05f, 0, 0});
            rb.setVelocity({5, 0, 0});
            hero = &rb.object().add<Watcher>();
        });
        run.run(1.3f, frameTime);
        // Makes sure the run went past step 41, where the leave is due; otherwise the lists below
        // could be short merely because time ran out.
        ASSERT_GE(run->physicsStepCount(), 50u);
        for (Watcher* w : {volume, hero}) {
            EXPECT_EQ(w->enterSteps, std::vector<std::uint64_t>{21});
            EXPECT_EQ(w->staySteps, everyStep);
            EXPECT_EQ(w->leaveSteps, std::vector<std::uint64_t>{41});
        }
        // Within one step, both sides of a pair are told one after the other, the earlier created
        // volume first.
        EXPECT_EQ(journal.front(), "volume enter Player @21");
        EXPECT_EQ(journal[1], "hero enter volume @21");
    }
}

TEST_F(PhysicsTest, EachColliderOfABodyIsItsOwnPair) {
    Watcher *volume = nullptr, *hero = nullptr, *blade = nullptr;
    Collider *heroShape = nullptr, *bladeShape = nullptr;
    rt.load([&](Engine& e) {
        volume = &block(e, "volume", "enamy", {0, 0, 0}, {3, 3, 1}, true).object().add<Watcher>();
        RigidBody& rb = ball(e, "hero", "Player", {0, 0, 0}, 0.3f);
        heroShape = rb.object().get<Collider>();
        hero = &rb.object().add<Watcher>();
        // The blade is a child without a body of its own, so its box belongs to the hero's body.
        // It spans x from 0.3 to 0.7, well inside the volume.
        SceneObject& b = named(e, "blade", "blade", {0.5f, 0, 0}, &rb.object());
        auto& box = b.add<BoxCollider>();
        box.size = {0.4f, 0.4f, 1};
        bladeShape = &box;
        blade = &b.add<Watcher>();
    });
    rt.step(1, 0.06f);  // three steps

    EXPECT_EQ(bladeShape->attachedBody(), hero->object().get<RigidBody>());
    EXPECT_EQ(volume->enters, 2);
    // Two pairs with two stays each: the first of the three steps gives the enters, the other two
    // the stays.
    EXPECT_EQ(volume->stays, 4);
    // Enter order follows the colliders: the hero's circle was made before the blade's box.
    EXPECT_EQ(volume->others, (std::vector<Collider*>{heroShape, bladeShape}));
    // The body's object hears about both of its colliders, the child only about its own.
    EXPECT_EQ(hero->enters, 2);
    EXPECT_EQ(hero->stays, 4);
    EXPECT_EQ(blade->enters, 1);
    EXPECT_EQ(blade->stays, 2);
    EXPECT_EQ(blade->others, std::vector<Collider*>{volume->object().get<Collider>()});
}

TEST_F(PhysicsTest, AStepDeliversEntersThenStaysThenLeavesThenCollisions) {
    RigidBody *leaving = nullptr, *entering = nullptr, *faller = nullptr;
    rt.load([&](Engine& e) {
        block(e, "volume", "volume", {0, 0, 0}, {3, 3, 1}, true).object().add<Watcher>();
        block(e, "floor", "floor", {0, -10, 0}, {20, 1, 1}, false);
        ball(e, "staying", "s", {0, 0, 0}).object().add<Watcher>();
        leaving = &ball(e, "leaving", "l", {1.2f, 0, 0});
        entering = &ball(e, "entering", "e", {10, 0, 0});
        faller = &ball(e, "faller", "f", {0, -5, 0});
        for (RigidBody* rb : {leaving, entering, faller}) rb->object().add<Watcher>();
    });
    // Sets the starting pairs: the volume reaches x = 1.5, so the balls at 0 and 1.2 are inside,
    // and the other two touch nothing.
    rt.step(1, 0.02f);
    // Discards the enters of the first step, so the journal below holds step 2 alone.
    journal.clear();
    leaving->object().setPosition({10, 5, 0});
    // At -1.2 the ball's right edge is at -0.7, clear of the staying ball's left edge at -0.5;
    // solid balls that touched would add collision lines.
    entering->object().setPosition({-1.2f, 0, 0});
    // The floor's top is at -9.5 and the ball's lowest point at -9.55, so they overlap by 0.05 and
    // the collision is certain in this step.
    faller->object().setPosition({0, -9.05f, 0});  // sunk into the floor
    rt.step(1, 0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "volume enter e @2", "entering enter volume @2",  // entering
                           "volume stay s @2", "staying stay volume @2",     // staying
                           "volume leave l @2", "leaving leave volume @2",   // leaving
                           "faller collision floor @2",                      // the floor has no behaviour
                       }));
}

// ---- Switching off, removal, and changes during delivery ----------------------------------

TEST_F(PhysicsTest, DeactivationAndRemovalSendNoLeaveAndReactivationEntersAgain) {
    Watcher* volume = nullptr;
    SceneObject* hero = nullptr;
    rt.load([&](Engine& e) {
        volume = &block(e, "volume", "volume", {0, 0, 0}, {2, 2, 1}, true).object().add<Watcher>();
        hero = &ball(e, "hero", "Player", {0, 0, 0}).object();
    });
    rt.step(1, 0.06f);
    EXPECT_EQ(volume->enters, 1);
    // Three steps of 0.02: one enter, then two stays.
    EXPECT_EQ(volume->stays, 2);

    // Switching the object off drops the pair silently: three more steps bring neither a stay nor
    // a leave.
    hero->setActive(false);
    rt.step(1, 0.06f);
    EXPECT_EQ(volume->stays, 2);
    EXPECT_EQ(volume->leaves, 0);

    hero->setActive(true);
    rt.step(1, 0.06f);
    // The pair was forgotten, so the same overlap begins with a new enter, and the two remaining
    // steps raise the stays from 2 to 4.
    EXPECT_EQ(volume->enters, 2);
    EXPECT_EQ(volume->stays, 4);

    // Off and on again between two steps: still a fresh enter.
    hero->setActive(false);
    hero->setActive(true);
    rt.step(1, 0.02f);
    EXPECT_EQ(volume->enters, 3);
    // The single step was spent on the enter, so the stays do not move.
    EXPECT_EQ(volume->stays, 4);

    rt->remove(*hero);
    rt.step(1, 0.06f);
    EXPECT_EQ(volume->leaves, 0);
    EXPECT_EQ(volume->stays, 4);
    EXPECT_EQ(world().overlapCircle({0, 0}, 1).size(), 1u);  // only the volume is left
}

TEST_F(PhysicsTest, ABehaviourSwitchingOffTheOtherSideDuringDeliverySkipsItsPairs) {
    Watcher *volume = nullptr, *second = nullptr;
    std::vector<Watcher*> visitors;
    rt.load([&](Engine& e) {
        // Created first, so the volume hears of each pair before the visitor does.
        volume = &block(e, "volume", "volume", {0, 0, 0}, {4, 4, 1}, true).object().add<Watcher>();
        second = &volume->object().add<Watcher>();
        // The index matters to the hook below: 0 is at x = -1, 1 at x = 1, and 2 in the middle.
        // All share one name and tag, so their journal lines look alike.
        for (float x : {-1.0f, 1.0f, 0.0f})
            visitors.push_back(&ball(e, "visitor", "v", {x, 0, 0}).object().add<Watcher>());
        // Overlaps the visitor at x = 1 as a second pair. Once that visitor's removal is
        // requested, this pair must fall silent too, or the journal would hold a line with tag b.
        block(e, "bystander", "b", {1, 0, 0}, {1, 1, 1}, true);
    });
    // Three ways to go out of play during an enter: the object is switched off, its removal is
    // requested, or just its collider is disabled.
    volume->whenEntered = [&](const Contact& c) {
        if (c.other == &visitors[0]->object()) c.other->setActive(false);
        if (c.other == &visitors[1]->object()) rt->remove(*c.other);
        // Only the collider: the visitor's behaviour stays live, and hears nothing.
        if (c.other == &visitors[2]->object()) c.otherCollider->setEnabled(false);
    };
    rt.step(1, 0.1f);  // five steps in one frame; the removal waits for its end

    EXPECT_EQ(volume->enters, 3);
    EXPECT_EQ(volume->stays, 0);
    // Both watchers sit on the volume, and the first one's hook has already switched the visitor
    // off when this one's turn comes.
    EXPECT_EQ(second->enters, 0);  // the volume's next behaviour is not told either
    // The removed visitor is gone now; the journal shows it heard nothing either.
    EXPECT_EQ(visitors[0]->enters, 0);
    // This visitor's behaviour is still enabled, so its silence comes from the disabled collider
    // alone.
    EXPECT_EQ(visitors[2]->enters, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"volume enter v @1", "volume enter v @1", "volume enter v @1"}));
}

// ---- Trigger flag, solid contacts and materials -----------------------------------------

TEST_F(PhysicsTest, AColliderSwitchedToTriggerPassesAWallAndIsSolidAgainWhenSwitchedBack) {
    RigidBody* hero = nullptr;
    Watcher *wall = nullptr, *heroWatch = nullptr;
    rt.load([&](Engine& e) {
        wall = &block(e, "wall", "rightBlock", {2, 0, 0}, {0.5f, 4, 1}, false).object().add<Watcher>();
        hero = &ball(e, "hero", "Player", {0, 0, 0});
        heroWatch = &hero->object().add<Watcher>();
    });
    Collider& shape = *hero->object().get<Collider>();
    // The wall stays solid; one trigger in the pair is enough to let the ball through and to
    // report an enter instead of a collision.
    shape.isTrigger = true;
    hero->setVelocity({5, 0, 0});
    rt.run(1.0f);
    // Five units a second for one second takes the ball to about x = 5, well past the wall's right
    // face at 2.25.
    EXPECT_GT(hero->object().position().x, 4.0f);
    EXPECT_EQ(wall->enters, 1);
    EXPECT_EQ(wall->leaves, 1);
    EXPECT_EQ(wall->collisions, 0);

    // The ball is clear of the wall here, so becoming solid again does not catch it inside.
    shape.isTrigger = false;
    hero->setVelocity({-5, 0, 0});
    rt.run(1.0f);
    // Stopped by the wall's right face (2.25) plus the radius.
    EXPECT_NEAR(hero->object().position().x, 2.75f, 0.02f);
    // The ball ends up against the wall, yet one collision is counted: it is reported when the
    // touch begins, not on each step of it.
    EXPECT_EQ(wall->collisions, 1);
    EXPECT_EQ(heroWatch->collisions, 1);
    // Finding the text at position 0 is a prefix test, which leaves the step number open. The hero
    // was created after the wall, so its line comes last.
    EXPECT_EQ(journal.back().rfind("hero collision rightBlock @", 0), 0u) << journal.back();
}

TEST_F(PhysicsTest, RestitutionAndFrictionShapeTheContact) {
    struct Case {
        float restitution, friction;
        bool bounces, slides;
    };
    for (Case m : {Case{0.8f, 0.0f, true, true}, Case{0.0f, 1.0f, false, false}}) {
        SCOPED_TRACE(m.restitution);
        HeadlessRuntime run;
        RigidBody *dropped = nullptr, *slider = nullptr;
        run.load([&](Engine& e) {
            auto& floor = block(e, "floor", "floor", {0, -1, 0}, {100, 1, 1}, false);
            floor.restitution = m.restitution;
            floor.friction = m.friction;
            dropped = &ball(e, "dropped", "d", {-20, 2, 0});
            dropped->gravityScale = 1;
            // The ball has no bounce of its own, so in the first case the rebound must come from
            // the floor's 0.8: the larger value counts.
            dropped->object().get<Collider>()->restitution = 0;
            slider = &ball(e, "slider", "s", {20, 0, 0});
            slider->gravityScale = 1;
            slider->freezeRotation = true;  // slides rather than rolls
            // Friction is set to the same value on both sides, so neither shape's default plays a
            // part.
            slider->object().get<Collider>()->friction = m.friction;
        });
        slider->setVelocity({4, 0, 0});
        float highest = -1;
        for (int i = 0; i < 60; ++i) {
            run.step(1, 0.02f);
            // The fall of 2 units takes about 0.64 s, or 32 steps. A rebound at 0.8 of the landing
            // speed of 6.3 still rises at about 3 when the watching begins.
            if (i > 40) highest = std::max(highest, dropped->velocity().y);  // after the landing
        }
        EXPECT_EQ(highest > 1.0f, m.bounces);
        // With friction 1, the slider slows by 9.81 a second and stops after about 0.4 s of the
        // 1.2 s run; without friction it keeps its 4.
        EXPECT_EQ(slider->velocity().x > 3.5f, m.slides);
    }
}

// ---- Forces --------------------------------------------------------------------------------

TEST_F(PhysicsTest, AnImpulseChangesTheVelocityByImpulseOverMassAtOnce) {
    std::vector<RigidBody*> bodies;
    const std::vector<float> masses{0.5f, 2, 100};
    rt.load([&](Engine& e) {
        for (float m : masses) {
            // The count of bodies made so far sets the place: x = 0, 3 and 6, far enough apart
            // that they never touch.
            RigidBody& rb = ball(e, "b", "b", {static_cast<float>(bodies.size()) * 3, 0, 0});
            rb.mass = m;
            bodies.push_back(&rb);
        }
        bodies[0]->addImpulse({3, -1, 7});  // before the body is simulated at all
    });
    rt.step(1, 0.02f);
    // Starts at 1 because the first body had its impulse while the scene was loading; a second one
    // would double its velocity.
    for (std::size_t i = 1; i < bodies.size(); ++i) bodies[i]->addImpulse({3, -1, 7});
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The velocity is read with no step in between: for masses 0.5, 2 and 100, an impulse of 3
        // gives 6, 1.5 and 0.03.
        EXPECT_NEAR(bodies[i]->velocity().x, 3 / masses[i], 1e-5f);
        EXPECT_NEAR(bodies[i]->velocity().y, -1 / masses[i], 1e-5f);
        // The impulse had 7 along z, which is dropped because motion stays in the plane.
        EXPECT_EQ(bodies[i]->velocity().z, 0.0f);
    }
    rt.step(1, 0.02f);  // no damping, no gravity: it keeps the velocity
    EXPECT_NEAR(bodies[1]->velocity().x, 1.5f, 1e-5f);
}

TEST_F(PhysicsTest, AccelerationIgnoresMassAndForceActsForOneStep) {
    RigidBody *light = nullptr, *heavy = nullptr;
    rt.load([&](Engine& e) {
        light = &ball(e, "light", "b", {0, 0, 0});
        heavy = &ball(e, "heavy", "b", {5, 0, 0});
        heavy->mass = 50;
    });
    rt.step(1, 0.02f);
    for (RigidBody* rb : {light, heavy}) {
        rb->addAcceleration({0, -100, 0});
        rb->addAcceleration({0, -50, 0});  // calls before a step add up
        rb->addForce({120, 0, 0});
    }
    rt.step(1, 0.02f);
    // Both accelerations act together for one step: (-100 - 50) x 0.02 = -3, the same for mass 1
    // and mass 50.
    EXPECT_NEAR(light->velocity().y, -3.0f, 1e-4f);
    EXPECT_NEAR(heavy->velocity().y, -3.0f, 1e-4f);
    // Force is divided by mass: 120 x 0.02 gives 2.4 for the light ball and 0.048 for the heavy
    // one.
    EXPECT_NEAR(light->velocity().x, 120 * 0.02f / 1, 1e-4f);
    EXPECT_NEAR(heavy->velocity().x, 120 * 0.02f / 50, 1e-5f);
    rt.step(1, 0.06f);  // nothing more is added in later steps
    EXPECT_NEAR(light->velocity().y, -3.0f, 1e-4f);
    EXPECT_NEAR(light->velocity().x, 2.4f, 1e-4f);
}

TEST_F(PhysicsTest, ContactsExchangeMomentumByTheBodiesMasses) {
    RigidBody *light = nullptr, *heavy = nullptr;
    rt.load([&](Engine& e) {
        light = &ball(e, "light", "b", {-2, 0, 0});
        heavy = &ball(e, "heavy", "b", {0, 0, 0});
        heavy->mass = 3;
        for (RigidBody* rb : {light, heavy}) rb->object().get<Collider>()->restitution = 1;
    });
    light->setVelocity({2, 0, 0});
    // The surfaces start 1 unit apart and close at 2 a second, so they meet after about 0.5 s; the
    // rest of the run is free flight.
    rt.run(1.5f, 0.02f);
    // A head-on elastic hit: 1 x 2 = 1 x (-1) + 3 x 1.
    EXPECT_NEAR(light->velocity().x, -1.0f, 0.02f);
    EXPECT_NEAR(heavy->velocity().x, 1.0f, 0.02f);
}

TEST_F(PhysicsTest, ExplosionPushesBodiesInsideItsRadiusAwayFromTheCentre) {
    // The strength fades with the distance to the ball's surface: at x = 2 that is 1.5 of 5,
    // leaving 0.7 x 10 = 7. The upward value changes the direction only: the lifted case still
    // measures 2.5 from the true centre, giving 5 along (-3, 1).
    struct Case {
        Vec3 at;
        float upward;
        Vec3 velocity;  // strength 10, radius 5, ball radius 0.5
    };
    const std::vector<Case> cases{
        {{2, 0, 0}, 0, {7, 0, 0}},              // 1.5 from the centre: 0.7 of the strength
        {{0, -4, 0}, 0, {0, -3, 0}},            // 3.5 away: 0.3
        {{-3, 0, 0}, 1, {-4.743f, 1.581f, 0}},  // lifted: pushed from (0, -1), 0.5 of the strength
        {{6, 0, 0}, 0, {0, 0, 0}},              // beyond the radius
    };
    std::vector<RigidBody*> bodies;
    SceneObject* wall = nullptr;
    rt.load([&](Engine& e) {
        for (auto& c : cases) bodies.push_back(&ball(e, "b", "b", c.at));
        wall = &block(e, "wall", "w", {0, 2, 0}, {1, 1, 1}, false).object();
    });
    rt.step(1, 0.02f);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Queried again for each case, with no step in between: the pushes change velocities but
        // not places, so later cases find the same colliders.
        std::vector<Collider*> found = world().overlapCircle({0, 0}, 5);
        for (Collider* c : found)
            if (RigidBody* rb = c->attachedBody(); rb == bodies[i])
                rb->addExplosionImpulse(10, {0, 0, 0}, 5, cases[i].upward);
        // Beyond the radius counts as no push, even when called directly.
        if (i == 3) bodies[i]->addExplosionImpulse(10, {0, 0, 0}, 5, 0);
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].velocity.x, 1e-3f) << i;
        EXPECT_NEAR(bodies[i]->velocity().y, cases[i].velocity.y, 1e-3f) << i;
    }
    std::vector<Collider*> found = world().overlapCircle({0, 0}, 5);
    EXPECT_EQ(found.size(), 4u);  // three balls and the wall, not the far ball
    EXPECT_NE(std::find(found.begin(), found.end(), wall->get<Collider>()), found.end());
    // A collider without a body gives null here, which is why the loop above compares the body
    // before pushing.
    EXPECT_EQ(wall->get<Collider>()->attachedBody(), nullptr);
    rt.step(1, 0.1f);
    EXPECT_EQ(wall->position(), (Vec3{0, 2, 0}));
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoPhysicsStep) {
    RigidBody* hero = nullptr;
    Watcher* volume = nullptr;
    rt.load([&](Engine& e) {
        volume = &block(e, "volume", "volume", {0, 0, 0}, {4, 4, 1}, true).object().add<Watcher>();
        hero = &ball(e, "hero", "Player", {0, 0, 0});
        hero->gravityScale = 1;
    });
    rt.step(1, 0.04f);
    Vec3 before = hero->object().position();
    int stays = volume->stays;
    // Given before the pause, this impulse must survive it: it moves the ball in the first step
    // after time resumes.
    hero->addImpulse({1, 0, 0});
    rt->setTimeScale(0);
    rt.step(20, 0.1f);
    // The two steps are those of the 0.04 s frame; twenty frames at scale zero add none.
    EXPECT_EQ(rt->physicsStepCount(), 2u);
    EXPECT_EQ(hero->object().position(), before);
    EXPECT_EQ(volume->stays, stays);
    rt->setTimeScale(1);
    rt.step(1, 0.02f);
    EXPECT_GT(hero->object().position().x, before.x);
    // Exactly one more stay: the paused frames' two seconds are not caught up afterwards.
    EXPECT_EQ(volume->stays, stays + 1);
}

// ---- Bodies and their objects ----------------------------------------------------------------

TEST_F(PhysicsTest, BodiesFollowMovedObjectsAndWriteBackKeepingDepthAndTilt) {
    RigidBody *faller = nullptr, *spinner = nullptr, *frozen = nullptr;
    rt.load([&](Engine& e) {
        faller = &ball(e, "faller", "f", {0, 5, -0.7f});
        faller->gravityScale = 1;
        faller->object().setRotation(Quat::euler(30, 0, 0));
        spinner = &ball(e, "spinner", "s", {10, 0, 2});
        // With the damping off, 90 degrees a second for half a second gives the 45 degrees
        // expected below.
        spinner->angularDamping = 0;
        spinner->object().setRotation(Quat::euler(30, 0, 0));
        spinner->setAngularVelocity(90);
        frozen = &ball(e, "frozen", "s", {20, 0, 0});
        frozen->freezeRotation = true;
        frozen->setAngularVelocity(90);
    });
    rt.run(0.5f, 0.02f);  // 25 steps
    EXPECT_NEAR(faller->velocity().y, -9.81f * 0.5f, 1e-3f);
    EXPECT_LT(faller->object().position().y, 4.0f);
    // Exact, not near: writing the body's place back must leave the object's own depth untouched.
    EXPECT_EQ(faller->object().position().z, -0.7f);
    EXPECT_NEAR(faller->object().rotation().eulerDegrees().x, 30, 1e-3f);
    EXPECT_NEAR(spinner->object().rotation().eulerDegrees().z, 45, 1e-2f);
    EXPECT_NEAR(spinner->object().rotation().eulerDegrees().x, 30, 1e-3f);
    EXPECT_EQ(spinner->object().position().z, 2.0f);
    EXPECT_EQ(frozen->object().rotation(), Quat{});

    // Game code moves the faller: it goes on from there with its velocity.
    Vec3 v = faller->velocity();
    faller->object().setPosition({3, 1, -0.7f});
    rt.step(1, 0.02f);
    Vec3 p = faller->object().position();
    EXPECT_EQ(p.x, 3.0f);
    // A step updates the velocity first and then moves by the new one: -4.905 becomes about
    // -5.101, and 1 - 5.101 x 0.02 is about 0.898.
    EXPECT_NEAR(p.y, 1 + (v.y - 9.81f * 0.02f) * 0.02f, 1e-4f);
    EXPECT_NEAR(faller->velocity().y, v.y - 9.81f * 0.02f, 1e-4f);
}

TEST_F(PhysicsTest, ADisabledBodyLeavesItsCollidersStaticUntilEnabledAgain) {
    RigidBody* hero = nullptr;
    Watcher* volume = nullptr;
    rt.load([&](Engine& e) {
        volume = &block(e, "volume", "volume", {0, 0, 0}, {1, 1, 1}, true).object().add<Watcher>();
        hero = &ball(e, "hero", "Player", {0, 0, 0});
        hero->gravityScale = 1;
    });
    rt.step(1, 0.02f);
    hero->setEnabled(false);
    rt.step(1, 0.2f);
    Collider& shape = *hero->object().get<Collider>();
    EXPECT_EQ(shape.attachedBody(), nullptr);
    // One step of falling gives 0.1962 x 0.02, about 0.0039; the ten steps with the body disabled
    // add nothing.
    EXPECT_EQ(hero->object().position(), (Vec3{0, -9.81f * 0.02f * 0.02f, 0}));
    // Still live, but static now: two static colliders do not meet, so the
    // pair ends as any other, with a leave.
    EXPECT_EQ(volume->stays, 0);
    EXPECT_EQ(volume->leaves, 1);

    hero->setEnabled(true);
    rt.step(1, 0.2f);
    EXPECT_EQ(shape.attachedBody(), hero);
    // Ten steps from rest drop the ball by about 0.22, so it is still inside the volume at the
    // end.
    EXPECT_LT(hero->object().position().y, -0.1f);  // falling again, from rest
    EXPECT_GT(hero->object().position().y, -0.3f);
    EXPECT_EQ(volume->enters, 2);
    // Ten steps after enabling: one new enter, then nine stays.
    EXPECT_EQ(volume->stays, 9);
}

TEST_F(PhysicsTest, KinematicBodiesMoveByVelocityAndStaticCollidersFollowTheirObjects) {
    RigidBody* carrier = nullptr;
    Watcher *resting = nullptr, *carried = nullptr;
    SceneObject* gate = nullptr;
    rt.load([&](Engine& e) {
        SceneObject& k = named(e, "carrier", "laser", {0, 0, 0});
        carrier = &k.add<RigidBody>();
        carrier->kinematic = true;
        k.add<BoxCollider>().isTrigger = true;
        carried = &k.add<Watcher>();
        resting = &ball(e, "resting", "enamy", {1.8f, 0, 0}).object().add<Watcher>();
        gate = &block(e, "gate", "downBlock", {-10, 0, 0}, {1, 1, 1}, true).object();
    });
    carrier->setVelocity({1, 0, 0});
    carrier->addImpulse({0, 50, 0});  // kinematic bodies take no impulse
    rt.run(1.0f, 0.02f);
    EXPECT_NEAR(carrier->object().position().x, 1.0f, 1e-4f);
    EXPECT_EQ(carrier->object().position().y, 0.0f);
    // The box's right face starts at 0.5 and the ball's left edge is at 1.3, a gap of 0.8 covered
    // at 1 a second.
    EXPECT_EQ(resting->enters, 1);  // the moving trigger reached it after 0.8 s
    EXPECT_EQ(carried->enters, 1);

    // A static volume moved onto the resting ball by game code.
    gate->setPosition({1.8f, 0, 0});
    rt.step(1, 0.02f);
    EXPECT_EQ(resting->enters, 2);
    // One second made 50 steps, so the moved gate is noticed in the very next one.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "resting enter downBlock @51"), journal.end());
}

TEST_F(PhysicsTest, AChildColliderIsPlacedOnItsBodyAndFollowsFieldChanges) {
    BoxCollider* blade = nullptr;
    rt.load([&](Engine& e) {
        RigidBody& hero = ball(e, "hero", "Player", {1, 0, 0}, 0.2f);
        hero.object().setRotation(Quat::euler(0, 0, 90));
        SceneObject& b = named(e, "blade", "blade", {2, 0, 0}, &hero.object());
        b.setLocalRotation(Quat::euler(0, 0, 90));
        b.setLocalScale({2, 1, 1});
        blade = &b.add<BoxCollider>();
    });
    // The body turned a quarter, the blade another: it lies across world x at
    // (1, 2), 2 long (its own x, scaled) and 1 high.
    rt.step(1, 0.02f);
    EXPECT_EQ(world().colliderAt({0.1f, 2}), blade);
    EXPECT_EQ(world().colliderAt({1.9f, 2.4f}), blade);
    EXPECT_EQ(world().colliderAt({1, 2.6f}), nullptr);
    EXPECT_EQ(world().colliderAt({1, 1.4f}), nullptr);
    // This is where the blade would be if its local offset of 2 were not turned with the body.
    EXPECT_EQ(world().colliderAt({3, 0}), nullptr);
    // A field written at run time is in place for the next query or step:
    // now a 2 x 2 square centred one unit along the blade's own y, at (1, 1).
    blade->size = {1, 2, 1};
    blade->center = {0, 1, 0};
    // No step runs between writing the fields and this query. The square now spans 0 to 2 both
    // ways, so y = 0.2 is inside, while y = 2.4, covered before, is not.
    EXPECT_EQ(world().colliderAt({1, 0.2f}), blade);
    EXPECT_EQ(world().colliderAt({1, 2.4f}), nullptr);
}

TEST_F(PhysicsTest, ACopiedTemplateStartsWhereItIsPlaced) {
    Template enemy("enemy", [](Engine& e) -> SceneObject& {
        SceneObject& o = e.createObject("enemy");
        o.setTag("enamy");
        auto& rb = o.add<RigidBody>();
        rb.gravityScale = 0;
        rb.mass = 3;
        o.add<CircleCollider>().isTrigger = true;
        o.add<Watcher>();
        return o;
    });
    SceneObject* copy = nullptr;
    Watcher* line = nullptr;
    rt.load([&](Engine& e) {
        line = &block(e, "line", "downBlock", {4, 2, 0}, {1, 1, 1}, true).object().add<Watcher>();
    });
    rt.step(1, 0.02f);
    // Copied after the world has already stepped, straight onto the line, so the body must begin
    // at the given place, not where the builder made the object.
    copy = rt->copy(enemy, {4, 2, 0});
    rt.step(1, 0.04f);
    EXPECT_EQ(copy->position(), (Vec3{4, 2, 0}));
    // Two steps run but just one enter comes: the copy overlaps from its first step and does not
    // arrive a second time.
    EXPECT_EQ(line->enters, 1);
    EXPECT_EQ(copy->get<Watcher>()->enters, 1);
}

// 1.5 units a step past a dynamic plank 0.1 thick: only a swept body stops.
TEST_F(PhysicsTest, AFastBodyDoesNotTunnelWhenContinuous) {
    for (bool continuous : {true, false}) {
        SCOPED_TRACE(continuous);
        HeadlessRuntime run;
        RigidBody* hero = nullptr;
        run.load([&](Engine& e) {
            RigidBody& plank = ball(e, "plank", "p", {2, 0, 0});
            plank.mass = 1000;
            plank.object().add<BoxCollider>().size = {0.1f, 4, 1};
            // ball() always adds a circle; at radius 0.01 it hides inside the box's half thickness
            // of 0.05, so the box alone decides the contact.
            plank.object().get<CircleCollider>()->radius = 0.01f;
            hero = &ball(e, "hero", "Player", {1.2f, 0, 0}, 0.1f);
            hero->continuous = continuous;
        });
        hero->setVelocity({75, 0, 0});
        run.step(1, 0.1f);
        // The plank's left face is at 1.95. The unswept body goes from 1.2 to 2.7 in its first
        // step, skipping both faces, and ends beyond the right face plus its own radius, 2.15.
        if (continuous)
            EXPECT_LT(hero->object().position().x, 1.95f);
        else
            EXPECT_GT(hero->object().position().x, 2.15f);
    }
}

TEST_F(PhysicsTest, PickingFindsTheColliderNearestTheCameraUnderThePointer) {
    SceneObject *near = nullptr, *far = nullptr, *aside = nullptr;
    Camera* camera = nullptr;
    rt.load([&](Engine& e) {
        camera = &e.createObject("camera").add<Camera>();
        camera->object().setPosition({0, 0, -10});
        far = &block(e, "far", "f", {0, 0, 0}, {2, 2, 1}, false).object();
        near = &block(e, "near", "n", {0, 0, -2}, {1, 1, 1}, true).object();
        aside = &ball(e, "aside", "a", {3, 1, 0}).object();
    });
    rt.step(1, 0.02f);
    // Projects world points through the camera, so the picks need no fixed pixel positions.
    auto screenOf = [&](Vec3 world) { return flat(camera->worldToScreen(world)); };
    EXPECT_EQ(world().pick(screenOf({0, 0, 0})), near);       // a trigger, in front of the box
    EXPECT_EQ(world().pick(screenOf({0.8f, 0.8f, 0})), far);  // outside the near one's square
    EXPECT_EQ(world().pick(screenOf(aside->position())), aside);
    EXPECT_EQ(world().pick(screenOf({-4, -4, 0})), nullptr);
    // No pointer or camera is given here, yet of the two boxes covering this point the one nearer
    // in depth is returned.
    EXPECT_EQ(world().colliderAt({0.2f, 0.2f}), near->get<Collider>());

    // The engine presses the picked object: its behaviours get the drag.
    struct Dragged : Behaviour {
        int drags = 0;
        void onPointerDrag() override { ++drags; }
    };
    auto& d = aside->add<Dragged>();
    // Gives the newly added behaviour a frame before the press.
    rt.step(1);
    rt.press(screenOf(aside->position()));
    rt.step(2);
    // The pointer stays down after the press, so each of the two frames brings one drag.
    EXPECT_EQ(d.drags, 2);
}

}  // namespace
