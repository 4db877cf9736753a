// An explosion that pushes every physics body near its centre object: from
// `time` seconds after its first frame on, once every frame.
#pragma once

#include <engine/behaviour.hpp>

class expolosion : public engine::Behaviour {
public:
    engine::SceneObject* bomb = nullptr;
    float power = 10;
    float radius = 5;
    float upforce = 1;
    float time = 5;

    void explos();

    void frameStep() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;
};
