// Delivery of a step's contact events to the behaviours: enters, stays,
// leaves and collision starts in the contact tracker's order, each to the
// behaviours on the collider's object and on its body's object, skipping
// pairs whose collider went off or whose object was asked to go meanwhile.
// The step calls deliver() after the tracker's pass (world_step.cpp).
#include "physics/world_state.hpp"

#include "core/engine_state.hpp"

#include <engine/behaviour.hpp>
#include <engine/engine.hpp>
#include <engine/scene_object.hpp>

namespace engine::detail {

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

}  // namespace engine::detail
