/*
 * Passes a collider's going live, ceasing to be live and detaching on to the physics world, which
 * does the actual work.
 */
#include <engine/collider.hpp>

#include "physics/world_state.hpp"

#include <engine/engine.hpp>
#include <engine/rigid_body.hpp>
#include <engine/scene_object.hpp>

namespace engine {

using detail::ColliderState;
using detail::PhysicsAccess;

// The contact tracker gets from a state back to its collider through self.
Collider::Collider(Shape shape) : shape_(shape), state_(std::make_unique<ColliderState>()) { state_->self = this; }

Collider::~Collider() = default;

void Collider::onDetach() {
    if (state_->world) state_->world->colliderGone(*this);
}

void Collider::onLiveChanged(bool live) {
    if (!live) {
        if (state_->world) state_->world->colliderGone(*this);
        return;
    }
    // Going live looks the world up through the engine; leaving uses the one in state_, if set.
    if (auto* w = detail::findWorld(engine())) w->colliderLive(*this);
}

RigidBody* Collider::attachedBody() const { return object().getLiveInParents<RigidBody>(); }

}  // namespace engine
