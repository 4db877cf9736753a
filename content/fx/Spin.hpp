// Turns its object about its local z axis: the hero's blades, coins, glows;
// slowly for a player who asked for reduced motion.
#pragma once

#include "display.hpp"

#include <engine/engine.hpp>

#include <engine/behaviour.hpp>
#include <engine/scene_object.hpp>

namespace content {

class Spin : public engine::Behaviour {
public:
    float degreesPerSecond = 180;
    void onStart() override { rate_ = display::read(engine()).reducedMotion ? display::kSlowSpin : 1.0f; }
    void frameStep() override {
        engine::Quat q = object().localRotation() * engine::Quat::euler(0, 0, degreesPerSecond * rate_ * frameTime());
        object().setLocalRotation(q);
    }

private:
    float rate_ = 1;
};

}  // namespace content
