// The simulated bodies: a RigidBody's Box2D body made at its first sync, the
// fields game code changed applied to it, its mass worked out from its
// shapes and its mass field, and the forces and accelerations added for the
// coming step. Called by the sync before each step and query (world_step.cpp).
#include "physics/world_state.hpp"

#include "physics/planar.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/scene_object.hpp>

#include <string>

namespace engine::detail {

float effectiveMass(const RigidBody& body) { return body.mass > 0.0f ? body.mass : 1.0f; }

void WorldState::createBody(RigidBody& rb) {
    BodyState& s = PhysicsAccess::state(rb);
    const SceneObject& o = rb.object();
    b2BodyDef def;
    def.type = rb.kinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position = toPlane(o.position());
    def.angle = planeAngle(o.rotation());
    def.linearVelocity = s.velocity;
    def.angularVelocity = rb.freezeRotation ? 0.0f : s.angularVelocity;
    def.linearDamping = rb.linearDamping;
    def.angularDamping = rb.angularDamping;
    def.gravityScale = rb.gravityScale;
    def.bullet = rb.continuous;
    def.fixedRotation = rb.freezeRotation;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    s.body = world_.CreateBody(&def);
    s.kinematic = rb.kinematic;
    s.linearDamping = rb.linearDamping;
    s.angularDamping = rb.angularDamping;
    s.gravityScale = rb.gravityScale;
    s.continuous = rb.continuous;
    s.freezeRotation = rb.freezeRotation;
    s.massDirty = true;
    s.seenVersion = o.transformVersion();
    s.lastPosition = def.position;
    s.lastAngle = def.angle;
    s.lastRotation = o.rotation();
}

void WorldState::syncBodyFields(RigidBody& rb) {
    BodyState& s = PhysicsAccess::state(rb);
    b2Body& b = *s.body;
    if (rb.kinematic != s.kinematic) {
        b.SetType(rb.kinematic ? b2_kinematicBody : b2_dynamicBody);
        s.kinematic = rb.kinematic;
        s.massDirty = true;
    }
    if (rb.gravityScale != s.gravityScale) b.SetGravityScale(s.gravityScale = rb.gravityScale);
    if (rb.linearDamping != s.linearDamping) b.SetLinearDamping(s.linearDamping = rb.linearDamping);
    if (rb.angularDamping != s.angularDamping) b.SetAngularDamping(s.angularDamping = rb.angularDamping);
    if (rb.continuous != s.continuous) b.SetBullet(s.continuous = rb.continuous);
    if (rb.freezeRotation != s.freezeRotation) {
        b.SetFixedRotation(s.freezeRotation = rb.freezeRotation);
        s.massDirty = true;  // Box2D recomputes the mass from the shapes here
    }
    if (rb.mass != s.mass) s.massDirty = true;
}

void WorldState::applyMass(RigidBody& rb) {
    BodyState& s = PhysicsAccess::state(rb);
    s.massDirty = false;
    s.mass = rb.mass;
    if (!(rb.mass > 0.0f) && !s.warnedMass) {
        s.warnedMass = true;
        rb.engine().log().warning("Physics: the rigid body on '" + rb.object().name() + "' has a mass of " +
                                  std::to_string(rb.mass) + "; it moves as if its mass were 1");
    }
    if (s.kinematic) return;
    // The shapes give the centre of mass and the spread of the inertia (density
    // 1 each); the field gives the total.
    s.body->ResetMassData();
    b2MassData md;
    s.body->GetMassData(&md);
    float mass = effectiveMass(rb);
    if (md.mass > 0.0f) {
        md.I *= mass / md.mass;
    } else {
        md.center.SetZero();
        md.I = 0.0f;
    }
    md.mass = mass;
    s.body->SetMassData(&md);
}

void WorldState::applyPending(RigidBody& rb, float dt) {
    BodyState& s = PhysicsAccess::state(rb);
    if (s.force == b2Vec2_zero && s.acceleration == b2Vec2_zero) return;
    if (!rb.kinematic) {
        // The same integration Box2D applies to a force, with the game's mass.
        b2Vec2 v = s.body->GetLinearVelocity();
        v += dt * ((1.0f / effectiveMass(rb)) * s.force + s.acceleration);
        s.body->SetLinearVelocity(v);
    }
    s.force.SetZero();
    s.acceleration.SetZero();
}

}  // namespace engine::detail
