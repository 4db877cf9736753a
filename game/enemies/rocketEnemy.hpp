// The rocket launcher: one object in the play scene that the spawner shows for
// each launcher a level holds. Its animation throws rockets at the player;
// each landing costs 5 life. The blade wears it down on every physics step of
// contact; beaten, it tells the spawner and comes back with 100 points.
#pragma once

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/template.hpp>
#include <engine/text.hpp>

class inventory;
class gameControl;
class playerLife;
class enemySpawner;
class AudioManager;

class rocketEnemy : public engine::Behaviour {
public:
    engine::Animator* rocketEnemyAnim = nullptr;
    bool go = true;
    int health = 100;
    engine::TextLabel* healthText = nullptr;
    engine::Template slacedEffect;
    engine::Template deadEffect;
    engine::Template deadEffect2;
    engine::Template gold;
    inventory* myInventory = nullptr;
    gameControl* gameCTRL = nullptr;
    playerLife* life = nullptr;
    enemySpawner* spawner = nullptr;
    bool vibrate = false;
    AudioManager* theManager = nullptr;

    void rocketTrow();
    void rocketGoing();
    void rocketCrach();
    void fontReset();
    void vibreControl();

    void onStart() override;
    void frameStep() override;
    void onTriggerStay(const engine::Contact& contact) override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void hurt(int delta);
};
