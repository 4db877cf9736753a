// The shop's answer to a press it cannot take: a buy button the gold does not
// cover shakes, buzzes, and "not enough gold" shows for a moment in the
// player's language. The shop itself still does nothing for such a press; this
// is the screen's reply. It also marks the skin being worn.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

#include <vector>

class AudioManager;
class inventory;

namespace content {

class ShopFeedback : public engine::Behaviour {
public:
    std::vector<engine::Button*> buttons;         // the buy controls
    engine::SceneObject* toast = nullptr;         // "not enough gold", hidden while idle
    std::vector<engine::SceneObject*> wornMarks;  // one per skin colour id, shown on the one worn

    // A press on a button the gold does not cover.
    void refused(engine::Button& button);
    int refusals() const { return refusals_; }

    void onStart() override;
    void frameStep() override;

private:
    struct Shake {
        engine::UiRect* rect;
        engine::Vec2 rest;
        float left;
    };
    std::vector<Shake> shakes_;
    float toastLeft_ = 0;
    int refusals_ = 0;
    inventory* inventory_ = nullptr;
    AudioManager* audio_ = nullptr;
};

}  // namespace content
