// The boss: a large enemy with the level's hit points (and a shield if its
// template has one) that comes down to its stop line, or until a laser
// touches it, and stays. It does not attack at the line; it fires up to three
// patterns of bullets, switched on per level. The blade wears it down on every
// physics step it spends inside.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/template.hpp>
#include <engine/text.hpp>

#include <vector>

class gameControl;
class inventory;
class levelManager;
class AudioManager;

class EnemyBoss : public engine::Behaviour {
public:
    engine::Template gold;
    bool goldActive = false;
    engine::Template slacedEffect;
    engine::Template slashEffect;
    engine::Template deadEffect;
    engine::Template deadEffect2;
    gameControl* gameCTRL = nullptr;
    engine::TextLabel* healthText = nullptr;
    engine::TextLabel* ShiledHealthText = nullptr;
    int health = 3000;
    int ShildHealth = 20000;
    bool shiledEnamy = false;
    inventory* myInventory = nullptr;
    bool vibrate = false;
    bool down = false;
    float speed = 0.2f;
    engine::SceneObject* slashPositoin = nullptr;
    bool firstFire = false;
    float firstFireDelay = 3;
    float firstFireReplayeTime = 3;
    float secontFireDelay = 2;
    float secontFireReplayeTime = 4;
    engine::Template bullet;
    engine::Template bullet2;
    int spawnPointCont = 0;
    std::vector<engine::SceneObject*> spawnPoint;
    levelManager* lvlManager = nullptr;
    bool secontFire = false;
    bool threeFire = false;
    engine::SceneObject* shiled = nullptr;
    engine::Template ShildDeadEffect;
    engine::Template ShildSlacedEffect;
    AudioManager* theManager = nullptr;

    void fistFire();
    void secontFireFunction();
    void threeFireFunction();
    void shiledDeath();
    void fontReset();
    void ShildTextfontReset();
    void vibreControl();

    void onCreate() override;
    void onStart() override;
    void frameStep() override;
    void onTriggerEnter(const engine::Contact& contact) override;
    void onTriggerStay(const engine::Contact& contact) override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void volley(const engine::Template& shot);
    void fireAt(const engine::Template& shot, int muzzle);
    void changeHealth(int delta);
    void changeShield(int delta);
};
