// For the game and content.
// A rigid body: makes its scene object move in the planar physics world (the
// world's x-y plane). Game code adds it to an object and sets its fields; the
// physics world (physics_world.hpp) creates the simulated body when the object
// goes live, applies field changes before each physics step and writes the
// motion back after it: x, y and (unless rotation is frozen) the angle about
// z. The object's depth and its tilt about x and y are left as they are.
//
// The body takes its shape from the colliders on its object and on its
// children (down to the next rigid body). Vectors are 3D; physics ignores z.
#pragma once

#include <engine/component.hpp>
#include <engine/math.hpp>

#include <memory>

namespace engine {

namespace detail {
struct BodyState;
struct PhysicsAccess;
}  // namespace detail

class RigidBody : public Component {
public:
    // Read before every physics step: a change made at any time (also right
    // after add(), or in a template's recipe) applies from the next step on.
    float mass = 1.0f;          // spread over the body's colliders, triggers included
    float gravityScale = 1.0f;  // of the world's gravity, (0, -9.81)
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Moved only by its velocity and by game code: no gravity, forces or impulses,
    // and contacts do not push it. Two kinematic bodies never touch each other.
    bool kinematic = false;
    // Swept against other moving bodies too, not only against static colliders,
    // so that a fast body (the hero) cannot pass through a thin one between steps.
    bool continuous = false;
    bool freezeRotation = false;

    RigidBody();
    ~RigidBody() override;

    // Linear velocity in units per second (z is always 0).
    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    // About the z axis, degrees per second.
    void setAngularVelocity(float degreesPerSecond);

    // An instantaneous change of momentum: the velocity changes by impulse / mass at once.
    void addImpulse(const Vec3& impulse);
    // A force over the next physics step only: the velocity changes by
    // force x step / mass in that step. Calls before a step add up.
    void addForce(const Vec3& force);
    // An acceleration over the next physics step only, whatever the mass: the
    // velocity changes by acceleration x step. Calls before a step add up.
    void addAcceleration(const Vec3& acceleration);
    // An explosion's impulse: strength x (1 - d / radius), where d is the distance
    // from the centre to the nearest of the body's colliders (to the body itself
    // without colliders); nothing when d is beyond the radius. It pushes along the
    // line from a centre lowered by upwardModifier to the body's centre of mass, so
    // a positive modifier lifts what it throws. Kinematic bodies are not moved.
    void addExplosionImpulse(float strength, const Vec3& centre, float radius, float upwardModifier = 0.0f);

protected:
    void onDetach() override;
    void onLiveChanged(bool live) override;

private:
    friend struct detail::PhysicsAccess;
    std::unique_ptr<detail::BodyState> state_;
};

}  // namespace engine
