// Turns its object about its local z axis: the hero's blades, coins, glows.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/scene_object.hpp>

namespace content {

class Spin : public engine::Behaviour {
public:
    float degreesPerSecond = 180;
    void frameStep() override {
        engine::Quat q = object().localRotation() * engine::Quat::euler(0, 0, degreesPerSecond * frameTime());
        object().setLocalRotation(q);
    }
};

}  // namespace content
