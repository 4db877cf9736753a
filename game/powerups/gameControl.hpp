// Game control: the three power-ups (laser, lightning, slow time), granted by
// dying enemies and fired from their buttons, and the level's enemy count,
// its on-screen number and the win check. Every enemy, block and launcher
// lowers the count when it is destroyed and asks for the check; at zero or
// below the level is won.
#pragma once

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/text.hpp>

class inventory;
class levelManager;
class AudioManager;

class gameControl : public engine::Behaviour {
public:
    static constexpr float kGoldDelay = 1.5f;  // from the win to the level's gold

    // Power-ups.
    engine::SceneObject* laser = nullptr;
    engine::SceneObject* lightning = nullptr;
    engine::SceneObject* timeSlow = nullptr;
    bool lightningActive = false;
    bool laserActive = false;
    bool timeSlowActive = false;
    engine::TextLabel* laserTimeTXT = nullptr;
    engine::TextLabel* lightningTimeTXT = nullptr;
    engine::TextLabel* timeSlowTimeTXT = nullptr;
    float laserCountDown = 0;
    float lightningCountDown = 0;
    float timeSlowCountDown = 0;
    engine::SceneObject* laserButtonOBJ = nullptr;
    engine::SceneObject* lightningButtonOBJ = nullptr;
    engine::SceneObject* timeSlowButtonOBJ = nullptr;
    engine::SceneObject* EffectLaser = nullptr;
    engine::SceneObject* EffectLignhtning = nullptr;
    engine::SceneObject* EffectTime = nullptr;
    bool laserOneShot = false;
    bool lightOneShot = false;
    bool SlowTimeOneShot = false;

    // The enemy count and the win check.
    int enemyeCountNumber = 0;
    engine::TextLabel* enemyNumberTXT = nullptr;
    inventory* myInventory = nullptr;
    engine::SceneObject* EnemyBar = nullptr;
    engine::SceneObject* winPanel = nullptr;
    engine::SceneObject* levelTXT = nullptr;
    engine::Animator* goldAnim = nullptr;
    levelManager* levelSystem = nullptr;
    int playSoundCount = 0;
    AudioManager* theManager = nullptr;

    void laserValu();
    void lightningValu();
    void timeValu();
    void laserButton();
    void lightningButton();
    void timeButton();
    void openEffenctLaser();
    void laserEffenctStop();
    void openEffenct();
    void LightStop();
    void openEffenctSlowTime();
    void timeEffenctStop();
    void laserSytem();
    void lightningSytem();
    void slowTimeSystem();

    void winSytem();
    void givegold();

    void onStart() override;
    void frameStep() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void setEnemySpeeds(float speed);
    bool lifeIsOver() const;

    // The count ran out while the game was over; the level is won once a
    // revive brings it back.
    bool winAfterRevive_ = false;
};
