#include "physics/contact_tracker.hpp"

#include "physics/world_state.hpp"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// A fixture's broad-phase proxy, which Box2D keeps to itself; read through a
// member pointer formed in a derived class, the way the language allows.
struct FixtureProxies : b2Fixture {
    static int of(const b2Fixture& f) {
        constexpr auto proxies = &FixtureProxies::m_proxies;
        constexpr auto count = &FixtureProxies::m_proxyCount;
        return f.*count > 0 ? (f.*proxies)[0].proxyId : -1;
    }
};

// Far wider than the rounding of a few operations on coordinates of the
// field's size: shapes this far inside or outside each other touch or not
// whatever the order of the arithmetic; nearer than that, Box2D's own test
// decides, so that the answer is always the one it gives.
constexpr float kClear = 1e-4f;

std::uint64_t keyOf(const ColliderState& a, const ColliderState& b) {
    return (std::uint64_t{a.serial} << 32) | b.serial;
}

// Box2D's own test, on two fixtures in the order Box2D's contact would hold
// them (the lower proxy first): an overlap of the bounds over the step, then
// the shapes where they now are.
bool box2DOverlap(const b2Fixture& fa, const b2Fixture& fb) {
    if (!b2TestOverlap(fa.GetAABB(0), fb.GetAABB(0))) return false;
    const b2Shape* sa = fa.GetShape();
    const b2Shape* sb = fb.GetShape();
    const b2Transform& xa = fa.GetBody()->GetTransform();
    const b2Transform& xb = fb.GetBody()->GetTransform();
    bool circleA = sa->GetType() == b2Shape::e_circle;
    bool circleB = sb->GetType() == b2Shape::e_circle;
    if (circleA && circleB) {
        auto* ca = static_cast<const b2CircleShape*>(sa);
        auto* cb = static_cast<const b2CircleShape*>(sb);
        float reach = ca->m_radius + cb->m_radius;
        return b2DistanceSquared(b2Mul(xa, ca->m_p), b2Mul(xb, cb->m_p)) <= reach * reach;
    }
    b2Manifold m;
    if (circleB)
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2CircleShape*>(sb),
                                  xb);
    else if (circleA)
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sb), xb, static_cast<const b2CircleShape*>(sa),
                                  xa);
    else
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2PolygonShape*>(sb), xb);
    return m.pointCount > 0;
}

}  // namespace

bool ContactTracker::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (!b2ContactFilter::ShouldCollide(a, b)) return false;
    if (pass_ == TriggerPass::Box2D) return true;
    bool sensorA = a->IsSensor(), sensorB = b->IsSensor();
    if (!sensorA && !sensorB) return true;
    note(*a, *b, false);
    return !(sensorA && sensorB);
}

void ContactTracker::note(b2Fixture& fa, b2Fixture& fb, bool hasContact) {
    ColliderState* a = &stateOf(fa);
    ColliderState* b = &stateOf(fb);
    if (a->serial > b->serial) std::swap(a, b);
    seen_.push_back({keyOf(*a, *b), a, b, 0, 0, false, hasContact});
}

void ContactTracker::update(b2World& world, const std::vector<Collider*>& colliders, std::uint64_t slotsVersion) {
    enters_.clear();
    stays_.clear();
    leaves_.clear();
    collisions_.clear();

    // Box2D's contacts: the solid pairs that touch, and which trigger pairs
    // Box2D keeps a contact for.
    solidsNow_.clear();
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) {
            note(*fa, *fb, true);
            continue;
        }
        if (!c->IsTouching()) continue;
        ColliderState* a = &stateOf(*fa);
        ColliderState* b = &stateOf(*fb);
        if (a->serial > b->serial) std::swap(a, b);
        solidsNow_.push_back({keyOf(*a, *b), a, b});
    }

    takeShapes(colliders);
    foldSeen();
    evaluateTriggers(world, slotsVersion);

    auto byKey = [](const SolidPair& x, const SolidPair& y) { return x.key < y.key; };
    std::sort(solidsNow_.begin(), solidsNow_.end(), byKey);
    auto before = solids_.begin();
    for (const SolidPair& p : solidsNow_) {
        while (before != solids_.end() && before->key < p.key) ++before;
        if (before == solids_.end() || before->key != p.key) emit(ContactKind::Collision, p.a, p.b);
    }
    std::swap(solids_, solidsNow_);
}

void ContactTracker::takeShapes(const std::vector<Collider*>& colliders) {
    shapes_.resize(colliders.size());
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Shape& out = shapes_[i];
        out = Shape{};
        if (!colliders[i]) continue;
        const ColliderState& s = PhysicsAccess::state(*colliders[i]);
        const b2Fixture* f = s.fixture;
        if (!f) continue;
        out.proxy = FixtureProxies::of(*f);
        if (out.proxy < 0) continue;  // a disabled body has no proxies
        out.fixture = f;
        out.generation = s.generation;
        out.body = f->GetBody();
        out.swept = f->GetAABB(0);
        out.sensor = f->IsSensor();
        out.moves = out.body->GetType() == b2_dynamicBody;
        const b2Transform& xf = out.body->GetTransform();
        const b2Shape* shape = f->GetShape();
        out.radius = shape->m_radius;
        if (shape->GetType() == b2Shape::e_circle) {
            out.kind = Shape::Circle;
            out.centre = b2Mul(xf, static_cast<const b2CircleShape*>(shape)->m_p);
        } else if (PhysicsAccess::isBox(*s.self) && s.placed.angle == 0.0f && xf.q.s == 0.0f && xf.q.c == 1.0f) {
            out.kind = Shape::AlignedBox;
            out.centre = xf.p + s.placed.offset;
            out.half = s.placed.extent;
        } else {
            out.kind = Shape::Polygon;
        }
    }
}

void ContactTracker::foldSeen() {
    if (seen_.empty()) return;
    auto byKey = [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; };
    std::sort(seen_.begin(), seen_.end(), byKey);
    // One entry per pair, with a contact if any sighting had one.
    std::size_t n = 0;
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        if (n > 0 && seen_[n - 1].key == seen_[i].key)
            seen_[n - 1].hasContact = seen_[n - 1].hasContact || seen_[i].hasContact;
        else
            seen_[n++] = seen_[i];
    }
    seen_.resize(n);

    next_.clear();
    next_.reserve(triggers_.size() + seen_.size());
    auto old = triggers_.begin();
    for (const TriggerPair& s : seen_) {
        while (old != triggers_.end() && old->key < s.key) next_.push_back(*old++);
        if (old != triggers_.end() && old->key == s.key) {
            next_.push_back(*old++);
            next_.back().hasContact = next_.back().hasContact || s.hasContact;
        } else {
            next_.push_back(s);
            next_.back().slotA = static_cast<std::uint32_t>(s.a->slot);
            next_.back().slotB = static_cast<std::uint32_t>(s.b->slot);
            ++s.a->trackedPairs;
            ++s.b->trackedPairs;
        }
    }
    next_.insert(next_.end(), old, triggers_.end());
    std::swap(triggers_, next_);
    seen_.clear();
}

inline __attribute__((always_inline)) bool ContactTracker::overlapping(const Shape& a, const Shape& b) const {
    if (a.kind == Shape::AlignedBox && b.kind == Shape::AlignedBox) {
        // Clearly inside each other, their bounds over the step meet too.
        float gapX = std::fabs(a.centre.x - b.centre.x) - (a.half.x + b.half.x);
        float gapY = std::fabs(a.centre.y - b.centre.y) - (a.half.y + b.half.y);
        float skins = a.radius + b.radius;
        if (gapX < -kClear && gapY < -kClear) return true;
        if (gapX > skins + kClear || gapY > skins + kClear) return false;
        if (!b2TestOverlap(a.swept, b.swept)) return false;
    } else {
        if (!b2TestOverlap(a.swept, b.swept)) return false;
        if (a.kind == Shape::Circle && b.kind == Shape::Circle) {
            float reach = a.radius + b.radius;
            return b2DistanceSquared(a.centre, b.centre) <= reach * reach;
        }
        if ((a.kind == Shape::AlignedBox && b.kind == Shape::Circle) ||
            (a.kind == Shape::Circle && b.kind == Shape::AlignedBox)) {
            const Shape& box = a.kind == Shape::AlignedBox ? a : b;
            const Shape& circle = a.kind == Shape::Circle ? a : b;
            float gapX = std::fabs(circle.centre.x - box.centre.x) - box.half.x;
            float gapY = std::fabs(circle.centre.y - box.centre.y) - box.half.y;
            float reach = box.radius + circle.radius;
            if (gapX > reach + kClear || gapY > reach + kClear) return false;
            float outX = std::max(gapX, 0.0f), outY = std::max(gapY, 0.0f);
            float d2 = outX * outX + outY * outY;
            if (reach > kClear && d2 < (reach - kClear) * (reach - kClear)) return true;
            if (d2 > (reach + kClear) * (reach + kClear)) return false;
        }
    }
    const bool lowerFirst = a.proxy < b.proxy;
    return box2DOverlap(lowerFirst ? *a.fixture : *b.fixture, lowerFirst ? *b.fixture : *a.fixture);
}

void ContactTracker::evaluateTriggers(const b2World& world, std::uint64_t slotsVersion) {
    if (slotsVersion != slots_) {
        slots_ = slotsVersion;
        for (TriggerPair& p : triggers_) {
            p.slotA = static_cast<std::uint32_t>(p.a->slot);
            p.slotB = static_cast<std::uint32_t>(p.b->slot);
        }
    }
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    const bool own = pass_ == TriggerPass::Own;
    touching_ = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < triggers_.size(); ++i) {
        TriggerPair& p = triggers_[i];
        // Pairs of gone colliders were forgotten, so both slots are in use.
        const Shape& a = shapes_[p.slotA];
        const Shape& b = shapes_[p.slotB];
        bool now = false, keep;
        if (!a.fixture || !b.fixture || !(a.sensor || b.sensor)) {
            keep = false;  // gone, or a solid pair now: the solver's contacts tell of it
        } else if (!own) {
            // Box2D's test alone, on the pair its contact holds.
            keep = p.hasContact;
            now = keep &&
                  (a.proxy < b.proxy ? box2DOverlap(*a.fixture, *b.fixture) : box2DOverlap(*b.fixture, *a.fixture));
        } else if (a.body == b.body || !(a.moves || b.moves)) {
            keep = false;  // such pairs never meet
        } else {
            now = overlapping(a, b);  // inlined: a crowd's pairs are nearly all two upright boxes
            // Parted bounds: Box2D pairs the two afresh should they meet again.
            keep = now || p.hasContact || broadPhase.TestOverlap(a.proxy, b.proxy);
        }
        if (now)
            emit(p.touching ? ContactKind::Stay : ContactKind::Enter, p, a, b);
        else if (p.touching)
            emit(ContactKind::Leave, p, a, b);
        if (!keep) {
            --p.a->trackedPairs;
            --p.b->trackedPairs;
            continue;
        }
        p.touching = now;
        p.hasContact = false;
        touching_ += now;
        if (kept != i) triggers_[kept] = p;
        ++kept;
    }
    triggers_.resize(kept);
}

void ContactTracker::emit(ContactKind kind, const TriggerPair& p, const Shape& a, const Shape& b) {
    // A shape without a fixture is of a collider not built: its generation is read from it.
    if (!a.fixture || !b.fixture) return emit(kind, p.a, p.b);
    ContactEvent e{kind, p.a, p.b, a.generation, b.generation};
    switch (kind) {
        case ContactKind::Enter: enters_.push_back(e); break;
        case ContactKind::Stay: stays_.push_back(e); break;
        case ContactKind::Leave: leaves_.push_back(e); break;
        case ContactKind::Collision: collisions_.push_back(e); break;
    }
}

void ContactTracker::emit(ContactKind kind, ColliderState* a, ColliderState* b) {
    ContactEvent e{kind, a, b, a->generation, b->generation};
    switch (kind) {
        case ContactKind::Enter: enters_.push_back(e); break;
        case ContactKind::Stay: stays_.push_back(e); break;
        case ContactKind::Leave: leaves_.push_back(e); break;
        case ContactKind::Collision: collisions_.push_back(e); break;
    }
}

void ContactTracker::triggerSwitched(b2Fixture& fixture, b2World& world) {
    if (pass_ == TriggerPass::Box2D || fixture.IsSensor()) return;
    ColliderState& self = stateOf(fixture);
    if (self.trackedPairs == 0) return;
    const b2Body* body = fixture.GetBody();
    auto hasContact = [&](const b2Fixture& other) {
        for (const b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
            const b2Contact* c = e->contact;
            if ((c->GetFixtureA() == &fixture && c->GetFixtureB() == &other) ||
                (c->GetFixtureA() == &other && c->GetFixtureB() == &fixture))
                return true;
        }
        return false;
    };
    bool missing = false;
    for (const TriggerPair& p : triggers_) {
        if (p.a != &self && p.b != &self) continue;
        const b2Fixture* other = (p.a == &self ? p.b : p.a)->fixture;
        if (!other || other->IsSensor() || other->GetBody() == body) continue;
        if (!hasContact(*other)) {
            missing = true;
            break;
        }
    }
    if (!missing) return;
    // Box2D pairs a touched fixture again at the next search for new pairs;
    // moving a body, even a bare one, makes the coming step search first.
    fixture.Refilter();
    if (!nudge_) {
        b2BodyDef def;
        nudge_ = world.CreateBody(&def);
    }
    nudge_->SetTransform(b2Vec2_zero, 0.0f);
}

void ContactTracker::forget(const Collider& collider) {
    const ColliderState& s = PhysicsAccess::state(collider);
    if (s.trackedPairs > 0) {
        std::erase_if(triggers_, [&](const TriggerPair& p) {
            if (p.a != &s && p.b != &s) return false;
            --p.a->trackedPairs;
            --p.b->trackedPairs;
            touching_ -= p.touching;
            return true;
        });
    }
    std::erase_if(solids_, [&](const SolidPair& p) { return p.a == &s || p.b == &s; });
}

}  // namespace engine::detail
