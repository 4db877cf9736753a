// Which pairs of colliders touch after each physics step, and what changed
// since the step before: the enters, stays, leaves and collision starts that
// the physics world then delivers. Pairs are keyed by the colliders' serial
// numbers (their order of creation), which also fixes the order of delivery.
//
// Solid pairs are Box2D's own contacts. Trigger pairs (at least one side a
// trigger) are kept here, found when Box2D's broad phase first pairs two
// fixtures and dropped when their fattened bounds part: Box2D would test every
// trigger pair of a step once more before moving the bodies (a result a step
// late for our purpose) and then a crowd of triggers piled on one spot costs
// far more in Box2D than the bodies do. So Box2D makes no contact for a pair
// of two triggers; pairs of a trigger and a solid keep Box2D's contact, which
// is what makes a trigger switched to solid collide at once.
#pragma once

#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
}

namespace engine::detail {

struct ColliderState;

enum class ContactKind : std::uint8_t { Enter, Stay, Leave, Collision };

struct ContactEvent {
    ContactKind kind;
    ColliderState* a;  // the side created first
    ColliderState* b;
    std::uint32_t generationA;  // the sides' live generations when the event was found
    std::uint32_t generationB;
};

class ContactTracker final : public b2ContactFilter {
public:
    // Who decides that two triggers overlap: the tracker (always, in the
    // game), or Box2D's own sensor contacts, which the benchmarks and tests
    // compare it with. Chosen before the world has any fixture.
    enum class TriggerPass { Own, Box2D };
    void setTriggerPass(TriggerPass pass) { pass_ = pass; }
    TriggerPass triggerPass() const { return pass_; }

    // Box2D asks before it makes a contact (inside a step): the tracker notes
    // every trigger pair and keeps Box2D out of those of two triggers.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    // Reads the world after a step and fills the event lists: enters, stays,
    // leaves and collisions, each in key order, delivered in that order.
    // Trigger pairs are tested for overlap at the bodies' final positions, the
    // way Box2D tests solid shapes (touching within their skins); solid pairs
    // use the solver's touching state. `colliders` are the world's live
    // colliders, each at its slot; `slotsVersion` changes whenever slots do.
    void update(b2World& world, const std::vector<Collider*>& colliders, std::uint64_t slotsVersion);
    const std::vector<ContactEvent>& enters() const { return enters_; }
    const std::vector<ContactEvent>& stays() const { return stays_; }
    const std::vector<ContactEvent>& leaves() const { return leaves_; }
    const std::vector<ContactEvent>& collisions() const { return collisions_; }
    std::size_t eventCount() const { return enters_.size() + stays_.size() + leaves_.size() + collisions_.size(); }

    // The fixture's trigger flag was just switched. A pair of two triggers
    // that both become solid needs the Box2D contact it never had, before the
    // coming step: the pair is looked for again then.
    void triggerSwitched(b2Fixture& fixture, b2World& world);

    // The collider stopped being live: its pairs end without a leave.
    void forget(const Collider& collider);

    // Overlapping trigger pairs and touching solid pairs after the last update.
    std::size_t pairCount() const { return touching_ + solids_.size(); }
    // Trigger pairs followed, overlapping or not (their bounds still meet).
    std::size_t triggerPairsFollowed() const { return triggers_.size(); }

private:
    struct TriggerPair {
        std::uint64_t key;  // serial of a << 32 | serial of b
        ColliderState* a;
        ColliderState* b;
        std::uint32_t slotA = 0, slotB = 0;  // the sides' slots, as of slots_
        bool touching = false;               // after the last update
        bool hasContact = false;             // Box2D keeps a contact for it (this update)
    };
    struct SolidPair {
        std::uint64_t key;
        ColliderState* a;
        ColliderState* b;
    };
    // Where a collider's shape lies after the step, worked out once per update;
    // what the pair test reads first comes first, in one cache line.
    struct alignas(64) Shape {
        enum Kind : std::uint8_t { None, Circle, AlignedBox, Polygon };
        b2AABB swept;      // the fixture's bounds over the step
        b2Vec2 centre;     // world centre of the circle or the box
        b2Vec2 half;       // box half extents (axis-aligned boxes only)
        float radius = 0;  // circle radius, or the polygon's skin
        int proxy = -1;
        Kind kind = None;
        bool sensor = false;
        bool moves = false;            // on a dynamic body
        std::uint32_t generation = 0;  // the collider's live generation
        const b2Fixture* fixture = nullptr;
        const b2Body* body = nullptr;
    };

    void note(b2Fixture& a, b2Fixture& b, bool hasContact);
    void takeShapes(const std::vector<Collider*>& colliders);
    void foldSeen();
    void evaluateTriggers(const b2World& world, std::uint64_t slotsVersion);
    bool overlapping(const Shape& a, const Shape& b) const;
    void emit(ContactKind kind, ColliderState* a, ColliderState* b);
    void emit(ContactKind kind, const TriggerPair& p, const Shape& a, const Shape& b);

    TriggerPass pass_ = TriggerPass::Own;
    std::vector<TriggerPair> triggers_;  // sorted by key
    std::vector<TriggerPair> next_;      // the list being rebuilt
    std::vector<TriggerPair> seen_;      // pairs met since the last update
    std::vector<Shape> shapes_;          // by collider slot
    std::size_t touching_ = 0;
    std::vector<SolidPair> solids_;  // touching after the last step, sorted
    std::vector<SolidPair> solidsNow_;
    std::uint64_t slots_ = 0;  // the slots version the pairs' slots are from
    std::vector<ContactEvent> enters_, stays_, leaves_, collisions_;
    b2Body* nudge_ = nullptr;  // a bare static body whose moves make Box2D look for pairs
};

}  // namespace engine::detail
