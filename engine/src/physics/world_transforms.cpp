// Transforms between the scene and the simulation: an object game code moved
// (the descent, the lock-on, the return) pushed into its body before a step,
// and each body's new place written back to its object after the solver.
// The sync pushes (world_step.cpp), as does RigidBody before an explosion
// impulse reads where its body is; the step writes back.
#include "physics/world_state.hpp"

#include "physics/planar.hpp"

#include <engine/scene_object.hpp>

namespace engine::detail {

void pushTransform(RigidBody& rb) {
    BodyState& s = PhysicsAccess::state(rb);
    if (!s.body) return;
    const SceneObject& o = rb.object();
    std::uint64_t version = o.transformVersion();
    if (version == s.seenVersion) return;
    s.seenVersion = version;
    b2Vec2 p = toPlane(o.position());
    Quat q = o.rotation();
    if (p == s.lastPosition && q == s.lastRotation) return;  // touched, not moved in the plane
    // Keep Box2D's unwrapped angle when only the position changed.
    float angle = q == s.lastRotation ? s.lastAngle : planeAngle(q);
    s.body->SetTransform(p, angle);
    s.lastPosition = p;
    s.lastAngle = angle;
    s.lastRotation = q;
}

void WorldState::writeBack() {
    for (RigidBody* rb : bodies_) {
        BodyState& s = PhysicsAccess::state(*rb);
        b2Vec2 p = s.body->GetPosition();
        float angle = s.body->GetAngle();
        bool moved = p != s.lastPosition;
        bool turned = !rb->freezeRotation && angle != s.lastAngle;
        if (!moved && !turned) continue;
        SceneObject& o = rb->object();
        if (moved) o.setPosition({p.x, p.y, o.position().z});
        if (turned) o.setRotation(withPlaneAngle(o.rotation(), angle));
        s.lastPosition = p;
        s.lastAngle = angle;
        s.lastRotation = o.rotation();
        s.seenVersion = o.transformVersion();
        // Colliders on the body's own object moved with it, not by game code.
        for (Collider* c : s.attached)
            if (&c->object() == &o) PhysicsAccess::state(*c).seenVersion = s.seenVersion;
    }
}

}  // namespace engine::detail
