#include "physics/world_state.hpp"

#include "core/engine_state.hpp"

#include "physics/planar.hpp"

#include <engine/behaviour.hpp>
#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/scene_object.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

// Box2D cannot build a shape without area; content that gives one no size
// gets the smallest Box2D handles well.
constexpr float kMinExtent = b2_linearSlop;

Collider* colliderOf(b2Fixture* f) { return stateOf(*f).self; }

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

struct Collect final : b2QueryCallback {
    std::vector<b2Fixture*>* out;
    bool ReportFixture(b2Fixture* fixture) override {
        out->push_back(fixture);
        return true;
    }
};

}  // namespace

WorldState* findWorld(Engine& engine) {
    if (auto* w = engine.module<PhysicsWorld>()) return &PhysicsAccess::state(*w);
    engine.log().once(LogLevel::Error,
                      "Physics: the engine has no physics world; rigid bodies and colliders do nothing");
    return nullptr;
}

float effectiveMass(const RigidBody& body) { return body.mass > 0.0f ? body.mass : 1.0f; }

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

// ---- Registration ---------------------------------------------------------------

void WorldState::bodyLive(RigidBody& rb) {
    BodyState& s = PhysicsAccess::state(rb);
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
    if (s.body) world_.DestroyBody(s.body);
    s.body = nullptr;
    // A body that comes back starts at rest.
    s.velocity.SetZero();
    s.angularVelocity = 0;
    s.force.SetZero();
    s.acceleration.SetZero();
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
    if (s.serial == 0) s.serial = ++nextSerial_;
    s.dirty = true;
}

void WorldState::colliderGone(Collider& c) {
    ColliderState& s = PhysicsAccess::state(c);
    if (s.world != this) return;
    detachFixture(c);
    destroyStaticBody(c);
    colliders_[s.slot] = nullptr;
    ++colliderHoles_;
    s.world = nullptr;
    ++s.generation;
    ++collidersGone_;
    tracker_.forget(c);
}

void WorldState::markCollidersBelow(SceneObject& object) {
    for (auto& comp : object.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) PhysicsAccess::state(*c).dirty = true;
    for (SceneObject* child : object.children()) markCollidersBelow(*child);
}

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

// ---- Bodies -----------------------------------------------------------------------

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

// ---- Colliders ----------------------------------------------------------------------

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

// ---- The step -------------------------------------------------------------------------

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

bool WorldState::stillValid(const ContactEvent& e) const {
    // A collider that stops being live takes a new generation.
    const ColliderState& a = *e.a;
    const ColliderState& b = *e.b;
    return a.generation == e.generationA && b.generation == e.generationB && !a.object->removalRequested() &&
           !b.object->removalRequested();
}

void WorldState::deliver() {
    // Colliders named here cannot be destroyed before the frame ends (removal
    // waits for it); those switched off meanwhile fail stillValid(). Nothing
    // game code does here touches the events (only a step does), so no copy.
    ++deliveries_;
    for (const auto* list : {&tracker_.enters(), &tracker_.stays(), &tracker_.leaves(), &tracker_.collisions()}) {
        const std::size_t n = list->size();
        const ContactEvent* events = list->data();
        for (std::size_t i = 0; i < n; ++i) {
            // A crowd's events run through many colliders and objects: ask for
            // those of the events a little ahead before they are needed.
            if (i + 12 < n) {
                __builtin_prefetch(events[i + 12].a);
                __builtin_prefetch(events[i + 12].b);
            }
            if (i + 6 < n) {
                const ContactEvent& soon = events[i + 6];
                __builtin_prefetch(soon.a->object);
                __builtin_prefetch(soon.b->object);
                __builtin_prefetch(soon.a->targets[0]);
                __builtin_prefetch(soon.b->targets[0]);
            }
            const ContactEvent& e = events[i];
            if (!stillValid(e)) continue;
            // Only a collider going off or a removal request can spoil the
            // pair for its second side: most handlers do neither.
            const std::uint64_t gone = collidersGone_, removals = removalsSoFar();
            deliverSide(e, *e.a, *e.b);
            if ((gone != collidersGone_ || removals != removalsSoFar()) && !stillValid(e)) continue;
            deliverSide(e, *e.b, *e.a);
        }
    }
}

// Without an engine (a world stepped on its own) every check is made.
// Read straight from the engine's state: it is asked twice for every notification.
std::uint64_t WorldState::removalsSoFar() const {
    return engine_ ? EngineState::of(*engine_).removalRequests_ : ++uncounted_;
}

void WorldState::findTargets(ColliderState& s) {
    s.targetsChecked = deliveries_;
    const Collider& self = *s.self;
    RigidBody* body = s.fixture ? s.owner : self.attachedBody();
    const SceneObject& own = self.object();
    const SceneObject* bodyObject = body && &body->object() != &own ? &body->object() : nullptr;
    std::size_t bodyComponents = bodyObject ? bodyObject->components().size() : 0;
    if (s.targetsKnown && s.ownComponents == own.components().size() && s.targetsBody == bodyObject &&
        s.bodyComponents == bodyComponents)
        return;
    s.targetCount = 0;
    s.moreTargets.clear();
    auto collect = [&](const SceneObject& o) {
        for (auto& comp : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) {
                if (s.targetCount < s.targets.size())
                    s.targets[s.targetCount] = b;
                else
                    s.moreTargets.push_back(b);
                ++s.targetCount;
            }
    };
    collect(own);
    if (bodyObject) collect(*bodyObject);
    s.ownComponents = own.components().size();
    s.targetsBody = bodyObject;
    s.bodyComponents = bodyComponents;
    s.targetsKnown = true;
}

void WorldState::deliverSide(const ContactEvent& e, ColliderState& self, ColliderState& other) {
    if (self.targetsChecked != deliveries_) findTargets(self);
    const std::uint32_t n = self.targetCount;
    if (n == 0) return;
    const Contact contact{const_cast<SceneObject*>(other.object), other.self};
    for (std::uint32_t i = 0; i < n; ++i) {
        // The caller checked the pair just before; a behaviour may switch it
        // off for the ones after it.
        if (i > 0 && !stillValid(e)) break;
        Behaviour* b = i < self.targets.size() ? self.targets[i] : self.moreTargets[i - self.targets.size()];
        if (!b->isActiveAndEnabled() || !b->started()) continue;
        switch (e.kind) {
            case ContactKind::Enter: b->onTriggerEnter(contact); break;
            case ContactKind::Stay: b->onTriggerStay(contact); break;
            case ContactKind::Leave: b->onTriggerLeave(contact); break;
            case ContactKind::Collision: b->onCollision(contact); break;
        }
    }
}

// ---- Queries --------------------------------------------------------------------------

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
