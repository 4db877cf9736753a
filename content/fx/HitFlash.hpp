// A hit a player can see: when the points of what it watches drop, its body
// lights up white for a moment; a boss also jolts the picture. Only the look
// changes: the body's own material copy, put back as it was.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/material.hpp>

#include <functional>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace content {

class HitFlash : public engine::Behaviour {
public:
    std::function<int()> points;                // hit points (and shield) now
    std::vector<engine::MeshRenderer*> bodies;  // what lights up
    float jolt = 0;                             // camera jolt per hit, 0 for none

    bool flashing() const { return flash_ > 0; }

    void onStart() override;
    void frameStep() override;

private:
    void light(float amount);

    int last_ = 0;
    float flash_ = 0;  // seconds of the flash left
    float sinceJolt_ = 1e9f;
    bool still_ = false;  // reduced motion: no flash
    std::vector<engine::Color> colours_;
    std::vector<float> glows_;
};

}  // namespace content
