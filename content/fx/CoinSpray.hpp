// Coins thrown from where gold is won to the total-gold counter: each coin
// takes off on its own curve a moment after the one before, and the counter
// swells as each lands. Decoration only (the coins carry no tag and no gold).
#pragma once

#include <engine/behaviour.hpp>

#include <string>
#include <vector>

namespace content {

class CoinSpray : public engine::Behaviour {
public:
    std::vector<engine::SceneObject*> coins;  // children, spread on their way
    std::string counter = "totalGold";        // the interface object they fly into
    float flight = 0.75f;                     // seconds each coin flies
    float stagger = 0.05f;                    // seconds between take-offs

    int landed() const { return landed_; }

    void onStart() override;
    void frameStep() override;

private:
    engine::Vec3 target() const;

    engine::Vec3 from_{};
    float clock_ = 0;
    int landed_ = 0;
};

}  // namespace content
