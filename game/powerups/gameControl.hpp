// Game control: the level's enemy count, its on-screen number and the win
// check. Every enemy, block and launcher lowers the count when it is destroyed
// and asks for the check; at zero or below the level is won.
#pragma once

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/text.hpp>

class inventory;
class levelManager;
class AudioManager;

class gameControl : public engine::Behaviour {
public:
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

    void winSytem();
    void givegold();

    void onStart() override;
    void frameStep() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;
};
