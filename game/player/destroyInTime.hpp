// Removes its object a fixed time after its first frame (effects that clean up
// after themselves). The request is repeated every frame; the first one counts.
#pragma once

#include <engine/behaviour.hpp>

class destroyInTime : public engine::Behaviour {
public:
    float destroyTime = 5;
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override { v.field("destroyTime", destroyTime); }
};
