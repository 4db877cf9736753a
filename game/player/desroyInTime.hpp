// The same timer as destroyInTime, with its own field name and a longer default.
#pragma once

#include <engine/behaviour.hpp>

class desroyInTime : public engine::Behaviour {
public:
    float destoryTime = 20;
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override { v.field("destoryTime", destoryTime); }
};
