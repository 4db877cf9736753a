// A boss's bullet: falls toward the player's end and, on the attack line,
// takes the level's damage off the player's life and vanishes.
#pragma once

#include <engine/behaviour.hpp>

class playerLife;
class levelManager;
class AudioManager;

class bullet : public engine::Behaviour {
public:
    float speed = 0.2f;
    playerLife* life = nullptr;
    float demage = 0;
    levelManager* myLevelManagar = nullptr;
    engine::SceneObject* attackEffect = nullptr;
    AudioManager* theManager = nullptr;

    void destry();

    void onCreate() override;
    void onStart() override;
    void frameStep() override;
    void onTriggerEnter(const engine::Contact& contact) override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;
};
