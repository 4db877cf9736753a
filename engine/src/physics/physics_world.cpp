#include <engine/physics_world.hpp>

#include "physics/world_state.hpp"

#include <engine/scene_object.hpp>

namespace engine {

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<detail::WorldState>()) {}

PhysicsWorld::~PhysicsWorld() = default;

std::vector<Collider*> PhysicsWorld::overlapCircle(Vec2 centre, float radius) {
    return state_->overlapCircle(centre, radius);
}

// Colliders only ever reach a world installed in an engine: one on its own is empty.
Collider* PhysicsWorld::colliderAt(Vec2 point) { return engine_ ? state_->colliderAt(*engine_, point) : nullptr; }

void PhysicsWorld::physicsStep(float dt) { state_->step(dt, engine_); }

SceneObject* PhysicsWorld::pick(Vec2 screen) { return engine_ ? state_->pick(*engine_, screen) : nullptr; }

}  // namespace engine
