// The player's total gold on a label, kept up to date every frame; the pill
// around it swells for a moment when the total grows or a coin flies into it.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/text.hpp>

class inventory;

namespace content {

class GoldCounter : public engine::Behaviour {
public:
    engine::TextLabel* label = nullptr;

    // A coin has arrived: swell.
    void bump();

    void onStart() override;
    void frameStep() override;

private:
    inventory* inventory_ = nullptr;
    int shown_ = 0;
    bool first_ = true;
    float swell_ = 0;  // seconds of the swell left
};

}  // namespace content
