// Keeps its object under the pointer in the play plane, at a fixed depth. The
// hero's launch measures the player's pull against this marker.
#pragma once

#include <engine/behaviour.hpp>

class mouseFallow : public engine::Behaviour {
public:
    float offset = -0.8f;
    engine::Vec3 tempPos{};
    // Distance from the camera at which the pointer's screen point is taken.
    float speed = 50;

    void onStart() override;
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override;
};
