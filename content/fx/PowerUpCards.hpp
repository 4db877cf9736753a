// The first time each power-up is granted, a short card beside its button says
// what it does. The card takes no press and stops nothing: play goes on under
// it, and it goes by itself. Each power-up's card shows once for good: the
// store remembers it under the power-up's own key.
#pragma once

#include <engine/behaviour.hpp>

#include <array>

class gameControl;

namespace content {

class PowerUpCards : public engine::Behaviour {
public:
    enum Kind { Laser, Lightning, SlowTime };
    static constexpr float kShownSeconds = 4.5f;
    // The store keys: 1 once that power-up's card has been shown.
    static constexpr std::array<const char*, 3> kSeenKeys{"seenLaser", "seenLightning", "seenSlowTime"};

    std::array<engine::SceneObject*, 3> cards{};  // hidden until their first grant

    // The card showing now, or null.
    engine::SceneObject* showing() const;

    void onStart() override;
    void frameStep() override;

private:
    bool granted(Kind kind) const;
    void show(Kind kind);

    gameControl* control_ = nullptr;
    std::array<bool, 3> wasGranted_{};
    int showing_ = -1;
    float left_ = 0;
};

}  // namespace content
