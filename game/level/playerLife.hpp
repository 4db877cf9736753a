// The player's life: one pool of 100 per level drained by enemies at the
// attack line, shown as a bar that eases toward it, with the level gold and
// the half a loss would pay. When the life is gone it stops the level, calls
// the hero back and runs a five-second revive offer; a revive refills the life
// behind a three-second barrier, otherwise the lose panel pays half the gold.
#pragma once

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/physics.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <vector>

class inventory;
class gameControl;
class AudioManager;
class playerContoller;
class levelManager;
class Enamy;

class playerLife : public engine::Behaviour {
public:
    // The life and its bar.
    engine::TextLabel* goldText = nullptr;
    engine::TextLabel* lostGoldText = nullptr;
    engine::Image* lifeBar = nullptr;
    float maxCont = 0;
    float bar = 0;
    float health = 0;
    float barSeed = 0;
    inventory* myInventory = nullptr;

    // Loss and revive.
    engine::SceneObject* revivePanel = nullptr;
    engine::SceneObject* losePanel = nullptr;
    gameControl* gameCtrl = nullptr;
    engine::TextLabel* reviveTimeTXT = nullptr;
    engine::Animator* goldAnim = nullptr;
    AudioManager* theManager = nullptr;
    engine::Image* riveveBar = nullptr;
    float reviveTime = 3;
    engine::SceneObject* levelGold = nullptr;
    bool rev = false;
    engine::Collider* weapon = nullptr;
    playerContoller* pCtrl = nullptr;
    engine::SceneObject* revBlock = nullptr;
    engine::SceneObject* revEffect = nullptr;
    levelManager* myLevelManagar = nullptr;
    engine::Button* time = nullptr;
    engine::Button* laser = nullptr;
    engine::Button* lightning = nullptr;
    int nmbr = 5;
    int nmbrv2 = 5;
    std::vector<Enamy*> enemyScript;

    void reviveButton();
    void stop();
    void replayButton();
    void exploV();
    void enemySpeedZero();
    void loseOpen();
    void downLockSytem();
    // The game-over steps have run and no revive has come since.
    bool gameIsOver() const { return over_; }

    void onStart() override;
    void frameStep() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void gameOverSteps();
    void setPowerButtons(bool interactable);
    std::vector<Enamy*> findEnemies();

    bool over_ = false;
};
