// The physics world's internals: the Box2D world, the live rigid bodies and
// colliders with the Box2D handles each one owns, and what was last applied
// to those handles, so that each step applies only what game code changed
// since. The components' hooks register here and PhysicsWorld forwards here.
//
// A simulated body exists while its RigidBody is live; a fixture while its
// collider is live. Both are made at the next sync (before a step or a query),
// so that fields set after add() or in a recipe are in place when they are.
//
// WorldState's work is spread by concern: the bookkeeping of live parts in
// world_state.cpp, the simulated bodies in world_bodies.cpp, the fixtures in
// world_colliders.cpp, transforms in and out in world_transforms.cpp, the
// step and the sync in world_step.cpp, contact delivery in world_contacts.cpp
// and the queries in world_queries.cpp.
#pragma once

#include "physics/contact_tracker.hpp"

#include <engine/collider.hpp>
#include <engine/physics_world.hpp>
#include <engine/rigid_body.hpp>

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Behaviour;
class Camera;
class Engine;
}  // namespace engine

namespace engine::detail {

class WorldState;

// Box2D's solver iterations per step (its recommended values).
inline constexpr int32 kVelocityIterations = 8;
inline constexpr int32 kPositionIterations = 3;

struct BodyState {
    WorldState* world = nullptr;  // while live
    std::size_t slot = 0;         // index in the world's list while live
    b2Body* body = nullptr;
    std::vector<Collider*> attached;  // colliders whose fixtures hang on `body`
    // The velocity while there is no simulated body (before the first sync).
    b2Vec2 velocity{0, 0};
    float angularVelocity = 0;  // radians per second
    // Applied in the next step, then cleared.
    b2Vec2 force{0, 0};
    b2Vec2 acceleration{0, 0};
    // The transform last pushed or written back, and the object's transform version then.
    std::uint64_t seenVersion = 0;
    b2Vec2 lastPosition{0, 0};
    float lastAngle = 0;
    Quat lastRotation{};
    // The field values the simulated body was last given.
    float mass = 0, gravityScale = 0, linearDamping = 0, angularDamping = 0;
    bool kinematic = false, continuous = false, freezeRotation = false;
    bool massDirty = true;
    bool warnedMass = false;
};

// Where a collider's shape sits in the frame of the body it hangs on.
struct Placement {
    b2Vec2 offset{0, 0};
    float angle = 0;
    b2Vec2 extent{0, 0};  // box: half extents; circle: radius in x
    friend bool operator==(const Placement& a, const Placement& b) {
        return a.offset == b.offset && a.angle == b.angle && a.extent == b.extent;
    }
};

struct ColliderState {
    // What each contact delivery reads comes first, in one cache line.
    Collider* self = nullptr;             // fixtures point here, one step closer than the collider
    WorldState* world = nullptr;          // while live
    const SceneObject* object = nullptr;  // the collider's object, while live
    std::uint32_t serial = 0;             // order of first going live: fixes the order of delivery
    std::uint32_t generation = 0;         // bumped each time the collider stops being live
    std::size_t slot = 0;
    // The behaviours told of this collider's contacts: on its object and, if
    // different, on its body's object. Objects only ever gain components, so
    // the list holds while their component counts and the body stay the same;
    // checked once per delivery, since the behaviours added meanwhile have not
    // started and get nothing yet.
    // Most colliders have one or two; those live here, the rest in `moreTargets`.
    std::array<Behaviour*, 2> targets{};
    std::uint32_t targetCount = 0;
    std::uint64_t targetsChecked = 0;  // the delivery that last checked the list
    std::vector<Behaviour*> moreTargets;
    const SceneObject* targetsBody = nullptr;
    std::size_t ownComponents = 0, bodyComponents = 0;
    bool targetsKnown = false;
    std::uint32_t trackedPairs = 0;  // trigger pairs the contact tracker follows with this collider

    b2Fixture* fixture = nullptr;
    b2Body* staticBody = nullptr;  // its own static body when no rigid body carries it
    RigidBody* owner = nullptr;    // the body `fixture` hangs on, if not static
    bool dirty = true;             // owner and shape must be worked out again
    std::uint64_t seenVersion = 0;
    Placement placed;
    b2Vec2 staticPosition{0, 0};
    float staticAngle = 0;
    // The field values the fixture was built with.
    Vec3 center{};
    Vec2 extent{};  // box size (x, y) or circle radius (x)
    bool trigger = false;
    float friction = 0, restitution = 0;
    bool warnedSize = false;
};

inline ColliderState& stateOf(b2Fixture& f) { return *reinterpret_cast<ColliderState*>(f.GetUserData().pointer); }

// The components keep their state behind a pointer; this is the one way in.
struct PhysicsAccess {
    static BodyState& state(RigidBody& b) { return *b.state_; }
    static const BodyState& state(const RigidBody& b) { return *b.state_; }
    static ColliderState& state(Collider& c) { return *c.state_; }
    static const ColliderState& state(const Collider& c) { return *c.state_; }
    static WorldState& state(PhysicsWorld& w) { return *w.state_; }
    static bool isBox(const Collider& c) { return c.shape_ == Collider::Shape::Box; }
};

// The engine's physics world; null (with an error logged once) without one.
WorldState* findWorld(Engine& engine);
// The mass the simulation uses: a non-positive mass field counts as 1.
float effectiveMass(const RigidBody& body);
// Moves the simulated body to its object if game code moved the object since
// the last push or write-back; the velocity is kept.
void pushTransform(RigidBody& body);

class WorldState {
public:
    WorldState();
    ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    b2World& world() { return world_; }

    // Component hooks.
    void bodyLive(RigidBody& body);
    void bodyGone(RigidBody& body);
    void colliderLive(Collider& collider);
    void colliderGone(Collider& collider);

    // Brings the simulation up to date with the scene: bodies and fixtures
    // made, moved transforms pushed, changed fields applied. A positive `dt`
    // also applies the forces and accelerations added for the coming step.
    void sync(float dt = 0);
    // One whole physics step: sync, the solver, write-back, contact delivery
    // (whose checks read the engine's count of removal requests).
    void step(float dt, const Engine* engine);

    std::vector<Collider*> overlapCircle(Vec2 centre, float radius);
    // These two look for the engine's main camera.
    Collider* colliderAt(Engine& engine, Vec2 point);
    SceneObject* pick(Engine& engine, Vec2 screen);

    const ContactTracker& contacts() const { return tracker_; }
    // Benchmarks and tests compare the tracker's trigger pass with Box2D's own;
    // chosen before the world holds any fixture.
    void setTriggerPass(ContactTracker::TriggerPass pass) { tracker_.setTriggerPass(pass); }

private:
    void compact();
    void markCollidersBelow(SceneObject& object);
    void createBody(RigidBody& body);
    void syncBodyFields(RigidBody& body);
    void applyMass(RigidBody& body);
    void applyPending(RigidBody& body, float dt);
    void syncCollider(Collider& collider);
    Placement place(Collider& collider, RigidBody* owner);
    void build(Collider& collider, RigidBody* owner, const Placement& placement);
    void detachFixture(Collider& collider);
    void destroyStaticBody(Collider& collider);
    void writeBack();
    void deliver();
    bool stillValid(const ContactEvent& e) const;
    void deliverSide(const ContactEvent& e, ColliderState& self, ColliderState& other);
    void findTargets(ColliderState& s);
    const std::vector<b2Fixture*>& query(const b2AABB& box);

    ContactTracker tracker_;  // Box2D's contact filter: made before the world, gone after it
    b2World world_;
    std::vector<RigidBody*> bodies_;  // live bodies; null where one left
    std::vector<Collider*> colliders_;
    std::size_t bodyHoles_ = 0;
    std::size_t colliderHoles_ = 0;
    std::uint32_t nextSerial_ = 0;
    std::uint64_t deliveries_ = 0;
    std::uint64_t collidersGone_ = 0;  // colliders that stopped being live, ever
    const Engine* engine_ = nullptr;   // of the step being delivered
    mutable std::uint64_t uncounted_ = 0;
    std::uint64_t removalsSoFar() const;
    std::uint64_t colliderSlots_ = 0;  // bumped whenever colliders change slots
    std::vector<b2Fixture*> found_;
};

}  // namespace engine::detail
