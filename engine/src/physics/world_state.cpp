// The world's bookkeeping: the Box2D world itself, and the lists of live
// rigid bodies and colliders that the components' hooks (RigidBody and
// Collider going live or gone, on activation, removal and a body added or
// taken away) keep. Nothing here touches the simulation beyond taking a
// part's handles away when it goes; making and updating them is the sync's
// (world_bodies.cpp, world_colliders.cpp).
#include "physics/world_state.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/scene_object.hpp>

#include <algorithm>

namespace engine::detail {

WorldState* findWorld(Engine& engine) {
    if (auto* w = engine.module<PhysicsWorld>()) return &PhysicsAccess::state(*w);
    engine.log().once(LogLevel::Error,
                      "Physics: the engine has no physics world; rigid bodies and colliders do nothing");
    return nullptr;
}

WorldState::WorldState() : world_(b2Vec2(0.0f, -9.81f)) {
    // Sleeping would need every change game code makes (a moved object, a
    // collider switched to solid) to wake the bodies around it; the game keeps
    // few bodies and moves many of them by hand, so they all stay awake.
    world_.SetAllowSleeping(false);
    world_.SetContactFilter(&tracker_);
}

WorldState::~WorldState() {
    // The engine removes every object before its modules go; should a part
    // still be registered, leave it without handles into the dying world.
    for (RigidBody* b : bodies_)
        if (b) {
            BodyState& s = PhysicsAccess::state(*b);
            s.world = nullptr;
            s.body = nullptr;
            s.attached.clear();
        }
    for (Collider* c : colliders_)
        if (c) {
            ColliderState& s = PhysicsAccess::state(*c);
            s.world = nullptr;
            s.fixture = nullptr;
            s.staticBody = nullptr;
            s.owner = nullptr;
        }
}

void WorldState::bodyLive(RigidBody& rb) {
    BodyState& s = PhysicsAccess::state(rb);
    // A second call while live must not give the body a second slot.
    if (s.world) return;
    s.world = this;
    s.slot = bodies_.size();
    bodies_.push_back(&rb);
    s.massDirty = true;
    // Colliders below may have hung on another body or been static until now.
    markCollidersBelow(rb.object());
}

void WorldState::bodyGone(RigidBody& rb) {
    BodyState& s = PhysicsAccess::state(rb);
    if (s.world != this) return;
    // Colliders that stay live find another body (or become static) at the next sync.
    for (Collider* c : std::vector<Collider*>(s.attached)) {
        detachFixture(*c);
        PhysicsAccess::state(*c).dirty = true;
    }
    // Comes after the fixtures are detached: Box2D destroys a body's fixtures with it, which would
    // leave the colliders holding dangling handles.
    if (s.body) world_.DestroyBody(s.body);
    s.body = nullptr;
    // A body that comes back starts at rest.
    s.velocity.SetZero();
    s.angularVelocity = 0;
    s.force.SetZero();
    s.acceleration.SetZero();
    // Leaves a hole instead of erasing, so the slots stored in the other bodies stay right until
    // compact() renumbers them.
    bodies_[s.slot] = nullptr;
    ++bodyHoles_;
    s.world = nullptr;
}

void WorldState::colliderLive(Collider& c) {
    ColliderState& s = PhysicsAccess::state(c);
    if (s.world) return;
    s.world = this;
    s.object = &c.object();
    s.slot = colliders_.size();
    colliders_.push_back(&c);
    // Zero means not numbered yet. A collider that goes off and comes back keeps its number, and
    // with it its place in the order of delivery.
    if (s.serial == 0) s.serial = ++nextSerial_;
    s.dirty = true;
}

void WorldState::colliderGone(Collider& c) {
    ColliderState& s = PhysicsAccess::state(c);
    if (s.world != this) return;
    // The fixture goes before the static body that may carry it; the other way round, s.fixture
    // would point to a fixture already freed.
    detachFixture(c);
    destroyStaticBody(c);
    colliders_[s.slot] = nullptr;
    ++colliderHoles_;
    s.world = nullptr;
    // The new generation makes events that still name this collider fail stillValid(), and the
    // count below tells deliver() that it has to ask again.
    ++s.generation;
    ++collidersGone_;
    tracker_.forget(c);
}

// Walks the whole subtree, past nested rigid bodies too. Marking too many costs only a fresh look,
// since syncCollider() asks each collider for its body again.
void WorldState::markCollidersBelow(SceneObject& object) {
    for (auto& comp : object.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) PhysicsAccess::state(*c).dirty = true;
    for (SceneObject* child : object.children()) markCollidersBelow(*child);
}

// Closes the holes and renumbers in the same order: [A, null, C] becomes [A, C] and C's slot goes
// from 2 to 1. When colliders were renumbered, colliderSlots_ is bumped, and step() hands it to
// the tracker along with the list.
void WorldState::compact() {
    auto squeeze = [](auto& list, std::size_t& holes) {
        if (holes == 0) return false;
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i) PhysicsAccess::state(*list[i]).slot = i;
        holes = 0;
        return true;
    };
    squeeze(bodies_, bodyHoles_);
    if (squeeze(colliders_, colliderHoles_)) ++colliderSlots_;
}

}  // namespace engine::detail
