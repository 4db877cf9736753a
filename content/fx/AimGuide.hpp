// The aiming guide: while the hero's arrow is shown, a dotted line runs from
// the hero toward the aim point (which the launch places twelve pull lengths
// along the launch direction), so its length shows the shot's strength.
#pragma once

#include <engine/behaviour.hpp>

#include <vector>

namespace content {

class AimGuide : public engine::Behaviour {
public:
    engine::SceneObject* hero = nullptr;
    engine::SceneObject* aimPoint = nullptr;  // the object tagged "mousePointB"
    engine::SceneObject* arrow = nullptr;     // shown while aiming
    std::vector<engine::SceneObject*> dots;   // children, placed along the line
    float maxLength = 5.5f;

    void frameStep() override;
};

}  // namespace content
