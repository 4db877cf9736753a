// One physics step in its order: the sync that brings the simulation up to
// date with the scene (bodies and fixtures made, moved transforms pushed,
// changed fields applied, this step's forces added), Box2D's solver, the
// write-back, the contact tracker's pass and the delivery of its events.
// PhysicsWorld calls step() from the engine's frame; queries call sync().
#include "physics/world_state.hpp"

namespace engine::detail {

void WorldState::sync(float dt) {
    compact();
    for (RigidBody* rb : bodies_) {
        BodyState& s = PhysicsAccess::state(*rb);
        if (!s.body) {
            createBody(*rb);
            continue;
        }
        pushTransform(*rb);
        syncBodyFields(*rb);
    }
    for (Collider* c : colliders_) syncCollider(*c);
    for (RigidBody* rb : bodies_) {
        if (PhysicsAccess::state(*rb).massDirty) applyMass(*rb);
        if (dt > 0.0f) applyPending(*rb, dt);
    }
}

void WorldState::step(float dt, const Engine* engine) {
    engine_ = engine;
    sync(dt);
    world_.Step(dt, kVelocityIterations, kPositionIterations);
    writeBack();
    tracker_.update(world_, colliders_, colliderSlots_);
    deliver();
}

}  // namespace engine::detail
