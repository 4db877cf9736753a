// Questions game code asks of the world between steps: the colliders that
// overlap a circle, the collider under a point (the nearest to the camera),
// and the object under a screen position for the pointer. Each syncs first,
// so that what was set since the last step counts. Called through
// PhysicsWorld.
#include "physics/world_state.hpp"

#include "physics/planar.hpp"

#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/scene_object.hpp>

#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

Collider* colliderOf(b2Fixture* f) { return stateOf(*f).self; }

struct Collect final : b2QueryCallback {
    std::vector<b2Fixture*>* out;
    bool ReportFixture(b2Fixture* fixture) override {
        out->push_back(fixture);
        return true;
    }
};

}  // namespace

const std::vector<b2Fixture*>& WorldState::query(const b2AABB& box) {
    found_.clear();
    Collect collect;
    collect.out = &found_;
    world_.QueryAABB(&collect, box);
    return found_;
}

std::vector<Collider*> WorldState::overlapCircle(Vec2 centre, float radius) {
    std::vector<Collider*> out;
    if (!(radius >= 0.0f)) return out;
    sync();
    b2CircleShape circle;
    circle.m_p = toPlane(centre);
    circle.m_radius = radius;
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(radius, radius);
    box.upperBound = circle.m_p + b2Vec2(radius, radius);
    b2Transform identity;
    identity.SetIdentity();
    for (b2Fixture* f : query(box))
        if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform()))
            out.push_back(colliderOf(f));
    return out;
}

Collider* WorldState::colliderAt(Engine& engine, Vec2 point) {
    sync();
    b2Vec2 p = toPlane(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
    Camera* camera = Camera::main(engine);
    Collider* best = nullptr;
    float bestDepth = std::numeric_limits<float>::infinity();
    for (b2Fixture* f : query(box)) {
        if (!f->TestPoint(p)) continue;
        Collider* c = colliderOf(f);
        if (!camera) return c;
        float depth = dot(c->object().position() - camera->object().position(), camera->object().forward());
        if (depth < bestDepth) {
            bestDepth = depth;
            best = c;
        }
    }
    return best;
}

SceneObject* WorldState::pick(Engine& engine, Vec2 screen) {
    Camera* camera = Camera::main(engine);
    if (!camera) return nullptr;
    sync();
    Vec3 origin, direction;
    camera->screenRay(screen, origin, direction);
    if (std::fabs(direction.z) < 1e-6f) return nullptr;
    Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Collider* c : colliders_) {
        const ColliderState& s = PhysicsAccess::state(*c);
        if (!s.fixture) continue;
        float t = (c->object().position().z - origin.z) / direction.z;
        if (t < 0.0f || t >= bestDistance) continue;
        Vec3 hit = origin + direction * t;
        if (s.fixture->TestPoint(toPlane(hit))) {
            bestDistance = t;
            best = c;
        }
    }
    if (!best) return nullptr;
    // Dragging a part of a body drags the body: a child collider (the hero's
    // blade) answers for the object that carries the body.
    RigidBody* body = best->attachedBody();
    return body ? &body->object() : &best->object();
}

}  // namespace engine::detail
