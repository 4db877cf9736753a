// The ordinary enemy: a body with its hit points on a label that slides down
// the field. It stops at the attack line and drains the player's life there,
// takes points off on blade, laser and lightning contacts, heals in the life
// area, and dies with its effects, sound, vibration, gold and the win check.
// A shielded enemy takes every change on its shield until the shield breaks.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/physics.hpp>
#include <engine/template.hpp>
#include <engine/text.hpp>

class inventory;
class gameControl;
class playerLife;
class levelManager;
class AudioManager;

class Enamy : public engine::Behaviour {
public:
    float speed = 0.1f;
    engine::Template gold;
    bool goldActive = false;
    engine::Template slacedEffect;
    engine::Template slashEffect;
    engine::Template deadEffect;
    engine::Template deadEffect2;
    engine::TextLabel* healthText = nullptr;
    int health = 100;
    engine::SceneObject* attackEffect = nullptr;
    bool down = false;
    bool downLock = false;
    inventory* myInventory = nullptr;
    gameControl* gameCTRL = nullptr;
    engine::SceneObject* slashPositoin = nullptr;
    playerLife* life = nullptr;
    engine::RigidBody* rigi = nullptr;
    float demage = 0;
    bool vibrate = false;
    levelManager* myLevelManagar = nullptr;
    AudioManager* theManager = nullptr;
    bool shiledEnamy = false;
    engine::SceneObject* shiled = nullptr;
    int ShildHealth = 100;
    engine::Template ShildDeadEffect;
    engine::TextLabel* ShiledHealthText = nullptr;
    engine::Template ShildSlacedEffect;
    engine::Collider* enamyCol = nullptr;

    void powerUpSytem();
    void shiledDeath();
    void fontReset();
    void ShildTextfontReset();
    void vibreControl();
    void trigeTetikleme();

    void onStart() override;
    void frameStep() override;
    void onTriggerEnter(const engine::Contact& contact) override;
    void onTriggerStay(const engine::Contact& contact) override;
    void onTriggerLeave(const engine::Contact& contact) override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void changeHealth(int delta);
    void changeShield(int delta);
};
