// A dropped object (a gold drop): from half a second after its start it falls
// under a strong extra acceleration; if allowed, from one and a half seconds
// it flies from a start marker to the coin collector.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/physics.hpp>

class gravity : public engine::Behaviour {
public:
    engine::RigidBody* rb = nullptr;
    engine::SceneObject* coinTarget = nullptr;
    float speed = 0;
    float journeyLength = 0;
    engine::SceneObject* startMarker = nullptr;
    float startTime = 0;
    float globalGravity = 10;
    float gravityScale = 10;
    float gravitTime = 0.7f;
    bool reset = false;
    bool goUpB = false;
    bool gravityB = false;
    bool upPremision = false;
    engine::Vec3 enamyPos{};

    void grav();
    void topln();
    void goBack();
    void goUp();
    void gravit();

    void onStart() override;
    void frameStep() override;
    void physicsStep() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;
};
