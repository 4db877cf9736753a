// The fixtures: where a collider's shape sits on the body that carries it (or
// on a static body of its own), built again when its owner, shape or place
// changed, and its trigger flag, friction and restitution applied in place
// otherwise. Called by the sync (world_step.cpp) and, to take fixtures off, by
// the bookkeeping when a body or collider goes (world_state.cpp).
#include "physics/world_state.hpp"

#include "physics/planar.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/scene_object.hpp>

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// Box2D cannot build a shape without area; content that gives one no size
// gets the smallest Box2D handles well.
constexpr float kMinExtent = b2_linearSlop;

Vec2 fieldExtent(const Collider& c) {
    if (PhysicsAccess::isBox(c)) {
        const auto& box = static_cast<const BoxCollider&>(c);
        return {box.size.x, box.size.y};
    }
    return {static_cast<const CircleCollider&>(c).radius, 0.0f};
}

bool fieldsChanged(const Collider& c, const ColliderState& s) {
    return c.center != s.center || fieldExtent(c) != s.extent || c.isTrigger != s.trigger || c.friction != s.friction ||
           c.restitution != s.restitution;
}

// Friction and restitution are mixed into a contact when it is made; refresh
// the contacts the fixture already has.
void refreshContactMaterials(b2Fixture& fixture) {
    for (b2ContactEdge* e = fixture.GetBody()->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (c->GetFixtureA() != &fixture && c->GetFixtureB() != &fixture) continue;
        c->ResetFriction();
        c->ResetRestitution();
    }
}

}  // namespace

Placement WorldState::place(Collider& c, RigidBody* owner) {
    ColliderState& s = PhysicsAccess::state(c);
    const SceneObject& o = c.object();
    Vec3 scale = o.lossyScale();
    Placement p;
    if (!owner || &owner->object() == &o) {
        p.offset = {c.center.x * scale.x, c.center.y * scale.y};
    } else {
        // Compose the local transforms up to the body's object, so that the
        // placement does not wobble with the body's own motion.
        Vec3 at = c.center;
        Quat turn{};
        const SceneObject* bodyObject = &owner->object();
        for (const SceneObject* step = &o; step && step != bodyObject; step = step->parent()) {
            Vec3 ls = step->localScale();
            at = step->localPosition() + step->localRotation().rotate({at.x * ls.x, at.y * ls.y, at.z * ls.z});
            turn = step->localRotation() * turn;
        }
        Vec3 bodyScale = bodyObject->lossyScale();
        p.offset = {at.x * bodyScale.x, at.y * bodyScale.y};
        p.angle = planeAngle(turn.normalized());
    }
    Vec2 extent = fieldExtent(c);
    if (PhysicsAccess::isBox(c))
        p.extent = {std::fabs(extent.x * scale.x) * 0.5f, std::fabs(extent.y * scale.y) * 0.5f};
    else
        p.extent = {std::fabs(extent.x) * std::max(std::fabs(scale.x), std::fabs(scale.y)), 0.0f};
    bool tiny = p.extent.x < kMinExtent || (PhysicsAccess::isBox(c) && p.extent.y < kMinExtent);
    if (tiny) {
        if (!s.warnedSize) {
            s.warnedSize = true;
            c.engine().log().warning("Physics: the collider on '" + o.name() +
                                     "' has no size; it is given the smallest size");
        }
        p.extent.x = std::max(p.extent.x, kMinExtent);
        if (PhysicsAccess::isBox(c)) p.extent.y = std::max(p.extent.y, kMinExtent);
    }
    return p;
}

void WorldState::detachFixture(Collider& c) {
    ColliderState& s = PhysicsAccess::state(c);
    if (s.fixture) {
        s.fixture->GetBody()->DestroyFixture(s.fixture);
        s.fixture = nullptr;
    }
    if (s.owner) {
        BodyState& bs = PhysicsAccess::state(*s.owner);
        std::erase(bs.attached, &c);
        bs.massDirty = true;
        s.owner = nullptr;
    }
}

void WorldState::destroyStaticBody(Collider& c) {
    ColliderState& s = PhysicsAccess::state(c);
    if (!s.staticBody) return;
    world_.DestroyBody(s.staticBody);
    s.staticBody = nullptr;
}

void WorldState::build(Collider& c, RigidBody* owner, const Placement& p) {
    ColliderState& s = PhysicsAccess::state(c);
    detachFixture(c);
    b2Body* host;
    if (owner) {
        destroyStaticBody(c);
        host = PhysicsAccess::state(*owner).body;
    } else {
        if (!s.staticBody) {
            b2BodyDef def;
            def.position = s.staticPosition;
            def.angle = s.staticAngle;
            s.staticBody = world_.CreateBody(&def);
        }
        host = s.staticBody;
    }
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (PhysicsAccess::isBox(c)) {
        box.SetAsBox(p.extent.x, p.extent.y, p.offset, p.angle);
        def.shape = &box;
    } else {
        circle.m_p = p.offset;
        circle.m_radius = p.extent.x;
        def.shape = &circle;
    }
    def.density = 1.0f;
    def.friction = c.friction;
    def.restitution = c.restitution;
    def.restitutionThreshold = Collider::kBounceSpeed;
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
    s.fixture = host->CreateFixture(&def);
    s.placed = p;
    if (owner) {
        BodyState& bs = PhysicsAccess::state(*owner);
        bs.attached.push_back(&c);
        bs.massDirty = true;
        s.owner = owner;
    }
}

void WorldState::syncCollider(Collider& c) {
    ColliderState& s = PhysicsAccess::state(c);
    const SceneObject& o = c.object();
    std::uint64_t version = o.transformVersion();
    bool moved = version != s.seenVersion;
    if (!s.dirty && !moved && s.fixture && !fieldsChanged(c, s)) return;
    s.seenVersion = version;
    RigidBody* owner = c.attachedBody();
    if (!owner) {
        // A static collider sits on a body of its own at its object's place.
        b2Vec2 at = toPlane(o.position());
        float angle = planeAngle(o.rotation());
        if (at != s.staticPosition || angle != s.staticAngle) {
            s.staticPosition = at;
            s.staticAngle = angle;
            if (s.staticBody) s.staticBody->SetTransform(at, angle);
        }
    }
    Placement p = place(c, owner);
    bool shapeChanged = c.center != s.center || fieldExtent(c) != s.extent;
    if (!s.fixture || owner != s.owner || shapeChanged || !(p == s.placed)) {
        build(c, owner, p);
    } else {
        if (c.isTrigger != s.trigger) {
            s.fixture->SetSensor(c.isTrigger);
            tracker_.triggerSwitched(*s.fixture, world_);
        }
        if (c.friction != s.friction || c.restitution != s.restitution) {
            s.fixture->SetFriction(c.friction);
            s.fixture->SetRestitution(c.restitution);
            refreshContactMaterials(*s.fixture);
        }
    }
    s.center = c.center;
    s.extent = fieldExtent(c);
    s.trigger = c.isTrigger;
    s.friction = c.friction;
    s.restitution = c.restitution;
    s.dirty = false;
}

}  // namespace engine::detail
