// Fades one material's glow in from 0 to 1 over two seconds after its object starts.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/material.hpp>

class sahderCTRL : public engine::Behaviour {
public:
    engine::MaterialRef mat;
    float t = 0;

    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override { v.field("t", t); }
};
