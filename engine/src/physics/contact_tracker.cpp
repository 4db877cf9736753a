#include "physics/contact_tracker.hpp"

#include "physics/world_state.hpp"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

namespace engine::detail {

namespace {

// Box2D updates a contact's touching flag before it moves the bodies, so for
// triggers the flag lags a step behind; test the shapes where they now are,
// the way Box2D tests solid shapes (touching within their skins).
bool overlapsNow(b2Contact& c) {
    b2Fixture* fa = c.GetFixtureA();
    b2Fixture* fb = c.GetFixtureB();
    if (!b2TestOverlap(fa->GetAABB(c.GetChildIndexA()), fb->GetAABB(c.GetChildIndexB()))) return false;
    const b2Shape* sa = fa->GetShape();
    const b2Shape* sb = fb->GetShape();
    const b2Transform& xa = fa->GetBody()->GetTransform();
    const b2Transform& xb = fb->GetBody()->GetTransform();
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
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2CircleShape*>(sb), xb);
    else if (circleA)
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sb), xb, static_cast<const b2CircleShape*>(sa), xa);
    else
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2PolygonShape*>(sb), xb);
    return m.pointCount > 0;
}

}  // namespace

void ContactTracker::update(b2World& world) {
    current_.clear();
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        bool trigger = fa->IsSensor() || fb->IsSensor();
        if (trigger ? !overlapsNow(*c) : !c->IsTouching()) continue;
        const ColliderState* a = &stateOf(*fa);
        const ColliderState* b = &stateOf(*fb);
        if (a->serial > b->serial) std::swap(a, b);
        current_.push_back({(std::uint64_t{a->serial} << 32) | b->serial, trigger, a->self, b->self});
    }
    std::sort(current_.begin(), current_.end());

    // Both lists are sorted: one merge finds what began, went on and ended.
    events_.clear();
    stays_.clear();
    leaves_.clear();
    collisions_.clear();
    auto now = current_.begin();
    auto before = pairs_.begin();
    while (now != current_.end() || before != pairs_.end()) {
        if (before == pairs_.end() || (now != current_.end() && *now < *before)) {
            emit(now->trigger ? ContactKind::Enter : ContactKind::Collision, *now);
            ++now;
        } else if (now == current_.end() || *before < *now) {
            if (before->trigger) emit(ContactKind::Leave, *before);
            ++before;
        } else {
            if (now->trigger) emit(ContactKind::Stay, *now);
            ++now;
            ++before;
        }
    }
    events_.insert(events_.end(), stays_.begin(), stays_.end());
    events_.insert(events_.end(), leaves_.begin(), leaves_.end());
    events_.insert(events_.end(), collisions_.begin(), collisions_.end());
    std::swap(pairs_, current_);
}

void ContactTracker::emit(ContactKind kind, const Pair& p) {
    ContactEvent e{kind, p.a, p.b, PhysicsAccess::state(*p.a).generation, PhysicsAccess::state(*p.b).generation};
    switch (kind) {
        case ContactKind::Enter: events_.push_back(e); break;
        case ContactKind::Stay: stays_.push_back(e); break;
        case ContactKind::Leave: leaves_.push_back(e); break;
        case ContactKind::Collision: collisions_.push_back(e); break;
    }
}

void ContactTracker::forget(const Collider& collider) {
    std::erase_if(pairs_, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
}

}  // namespace engine::detail
