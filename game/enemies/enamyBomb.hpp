// The bomb: falls without pause and explodes on the attack line, taking a
// fixed bite of the player's life; beaten first, it pays gold.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/physics.hpp>
#include <engine/template.hpp>
#include <engine/text.hpp>

class inventory;
class levelManager;
class AudioManager;
class gameControl;
class playerLife;

class enamyBomb : public engine::Behaviour {
public:
    int health = 3;
    bool vibrate = false;
    engine::Template gold;
    engine::Template deadEffect;
    engine::Template slacedEffect;
    inventory* myInventory = nullptr;
    engine::RigidBody* rigi = nullptr;
    levelManager* myLevelManagar = nullptr;
    float demage = 10;
    float speed = 0;
    AudioManager* theManager = nullptr;
    engine::TextLabel* healthText = nullptr;
    gameControl* gameCTRL = nullptr;
    playerLife* life = nullptr;

    void dead();
    void fontReset();
    void vibreControl();

    void onStart() override;
    void frameStep() override;
    void onTriggerEnter(const engine::Contact& contact) override;
    void onTriggerStay(const engine::Contact& contact) override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void hurt(int delta);
};
