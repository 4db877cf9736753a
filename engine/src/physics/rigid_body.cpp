/*
 * Gives game code velocities, impulses, forces and blasts on a rigid body, whether or not its
 * simulated body exists yet. A velocity goes straight to the Box2D body if there is one and
 * otherwise waits in the state, from which the body is later created. Forces and accelerations
 * only add up here, and the next step turns them into velocity. Impulses and explosions change the
 * velocity at once.
 */
#include <engine/rigid_body.hpp>

#include "physics/planar.hpp"
#include "physics/world_state.hpp"

#include <engine/engine.hpp>
#include <engine/scene_object.hpp>

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using detail::BodyState;
using detail::PhysicsAccess;

namespace {

// Distance from a point to the nearest of the body's shapes (0 inside one);
// infinity without shapes.
float distanceToShapes(const b2Body& body, b2Vec2 point) {
    b2CircleShape dot;
    dot.m_p = point;
    dot.m_radius = 0.0f;
    b2DistanceInput input;
    input.proxyA.Set(&dot, 0);
    input.transformA.SetIdentity();
    input.transformB = body.GetTransform();
    // Makes b2Distance take the radii off: without it the result for a circle would run to its
    // centre, not its edge.
    input.useRadii = true;
    float nearest = std::numeric_limits<float>::infinity();
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        input.proxyB.Set(f->GetShape(), 0);
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &input);
        nearest = std::min(nearest, out.distance);
    }
    return nearest;
}

}  // namespace

RigidBody::RigidBody() : state_(std::make_unique<BodyState>()) {}

RigidBody::~RigidBody() = default;

// Does nothing if onLiveChanged(false) came first, since bodyGone() has cleared the world pointer
// by then.
void RigidBody::onDetach() {
    if (state_->world) state_->world->bodyGone(*this);
}

void RigidBody::onLiveChanged(bool live) {
    if (live) {
        if (auto* w = detail::findWorld(engine())) w->bodyLive(*this);
    } else if (state_->world) {
        state_->world->bodyGone(*this);
    }
}

Vec3 RigidBody::velocity() const {
    b2Vec2 v = state_->body ? state_->body->GetLinearVelocity() : state_->velocity;
    return {v.x, v.y, 0.0f};
}

void RigidBody::setVelocity(const Vec3& velocity) {
    b2Vec2 v = detail::toPlane(velocity);
    if (state_->body)
        state_->body->SetLinearVelocity(v);
    else
        state_->velocity = v;
}

void RigidBody::setAngularVelocity(float degreesPerSecond) {
    // Box2D would still turn a body without inertia by its angular velocity.
    float w = freezeRotation ? 0.0f : degreesPerSecond * kDegToRad;
    if (state_->body)
        state_->body->SetAngularVelocity(w);
    else
        state_->angularVelocity = w;
}

void RigidBody::addImpulse(const Vec3& impulse) {
    if (kinematic) return;
    // The game's mass, even if the simulated body has not been given it yet.
    setVelocity(velocity() + impulse / detail::effectiveMass(*this));
}

void RigidBody::addForce(const Vec3& force) { state_->force += detail::toPlane(force); }

void RigidBody::addAcceleration(const Vec3& acceleration) { state_->acceleration += detail::toPlane(acceleration); }

void RigidBody::addExplosionImpulse(float strength, const Vec3& centre, float radius, float upwardModifier) {
    if (kinematic || !(radius > 0.0f)) return;
    b2Vec2 at = detail::toPlane(centre);
    b2Vec2 centreOfMass;
    float d = std::numeric_limits<float>::infinity();
    if (state_->body) {
        // Game code may have moved the object since the last sync; the distance must be measured
        // from where it is now.
        detail::pushTransform(*this);
        centreOfMass = state_->body->GetWorldCenter();
        d = distanceToShapes(*state_->body, at);
    } else {
        centreOfMass = detail::toPlane(object().position());
    }
    if (!std::isfinite(d)) d = (centreOfMass - at).Length();
    if (d > radius) return;
    // Lowering the origin tilts the push upward, while the falloff still uses the real centre.
    // With the blast at (0, 0), the centre of mass at (3, 0) and a modifier of 4, the direction is
    // (3, 4) / 5 = (0.6, 0.8).
    b2Vec2 from(at.x, at.y - upwardModifier);
    b2Vec2 dir = centreOfMass - from;
    if (dir.Normalize() < b2_epsilon) dir.Set(0.0f, 1.0f);  // at the centre: straight up
    float magnitude = strength * (1.0f - d / radius);
    addImpulse({dir.x * magnitude, dir.y * magnitude, 0.0f});
}

}  // namespace engine
