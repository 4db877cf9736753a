#include "physics/contact_tracker.hpp"

#include "physics/world_state.hpp"

#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

namespace engine::detail {

namespace {

Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

// Box2D updates a contact's touching flag before it moves the bodies, so for
// triggers the flag lags a step behind; test the shapes where they now are.
bool overlapsNow(const b2Contact& c) {
    const b2Fixture* fa = c.GetFixtureA();
    const b2Fixture* fb = c.GetFixtureB();
    int32 ia = c.GetChildIndexA(), ib = c.GetChildIndexB();
    if (!b2TestOverlap(fa->GetAABB(ia), fb->GetAABB(ib))) return false;
    return b2TestOverlap(fa->GetShape(), ia, fb->GetShape(), ib, fa->GetBody()->GetTransform(),
                         fb->GetBody()->GetTransform());
}

}  // namespace

void ContactTracker::update(b2World& world) {
    current_.clear();
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        bool trigger = fa->IsSensor() || fb->IsSensor();
        if (trigger ? !overlapsNow(*c) : !c->IsTouching()) continue;
        Collider* a = colliderOf(fa);
        Collider* b = colliderOf(fb);
        std::uint32_t sa = PhysicsAccess::state(*a).serial, sb = PhysicsAccess::state(*b).serial;
        if (sa > sb) {
            std::swap(a, b);
            std::swap(sa, sb);
        }
        current_.push_back({(std::uint64_t{sa} << 32) | sb, trigger, a, b});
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

void ContactTracker::clear() {
    pairs_.clear();
    events_.clear();
}

}  // namespace engine::detail
