// The bonus star: it drifts down like an enemy; cut to zero, it turns the
// level-end reward offer from twice to five times the level's gold. It is not
// one of the level's enemies and pays nothing itself.
// (The file is named ficeXgold: the class keeps its dotless-i name, the
// file name stays ASCII for tools.)
#pragma once

#include <engine/behaviour.hpp>
#include <engine/physics.hpp>
#include <engine/template.hpp>

class inventory;
class levelManager;
class AudioManager;

class fıceXgold : public engine::Behaviour {
public:
    float speed = 0.11f;
    engine::Template slacedEffect;
    engine::Template deadthEffect;
    int health = 100;
    inventory* myInventory = nullptr;
    levelManager* lvlManager = nullptr;
    AudioManager* Amanager = nullptr;
    engine::Collider* star = nullptr;
    bool vibrate = false;

    void vibreControl();

    void onCreate() override;
    void onStart() override;
    void frameStep() override;
    void onTriggerEnter(const engine::Contact& contact) override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;
};
