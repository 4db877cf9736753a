// Which pairs of colliders touch after each physics step, and what changed
// since the step before: the enters, stays, leaves and collision starts that
// the physics world then delivers. Pairs are keyed by the colliders' serial
// numbers (their order of creation), which also fixes the order of delivery.
#pragma once

#include <box2d/b2_world.h>

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
}

namespace engine::detail {

enum class ContactKind : std::uint8_t { Enter, Stay, Leave, Collision };

struct ContactEvent {
    ContactKind kind;
    Collider* a;  // the side created first
    Collider* b;
    std::uint32_t generationA;  // the sides' live generations when the event was found
    std::uint32_t generationB;
};

class ContactTracker {
public:
    // Reads the world's contacts after a step and fills events(): all enters,
    // then stays, then leaves, then collisions. Trigger pairs are tested for
    // overlap at the bodies' final positions; solid pairs use the solver's
    // touching state.
    void update(b2World& world);
    const std::vector<ContactEvent>& events() const { return events_; }

    // The collider stopped being live: its pairs end without a leave.
    void forget(const Collider& collider);

    // Overlapping trigger pairs and touching solid pairs after the last update.
    std::size_t pairCount() const { return pairs_.size(); }

private:
    struct Pair {
        std::uint64_t key;  // serial of a << 32 | serial of b
        bool trigger;
        Collider* a;
        Collider* b;
        bool operator<(const Pair& o) const { return key != o.key ? key < o.key : trigger < o.trigger; }
    };
    void emit(ContactKind kind, const Pair& p);

    std::vector<Pair> pairs_;    // after the last step, sorted
    std::vector<Pair> current_;  // being collected
    std::vector<ContactEvent> events_;
    std::vector<ContactEvent> stays_, leaves_, collisions_;
};

}  // namespace engine::detail
