// The level manager: the number of the current level and the flow of play
// around it. It configures a level (difficulty ladder, bonus star roll,
// caption, the level's row of spawn counts), keeps the `play` flag the spawner
// reads, advances and stores the level on a win, and runs the end-of-level
// panel (collect, or a two- or five-times reward after a video) and the
// tap-to-play button that starts the next level in the same scene.
#pragma once

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/template.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

class enemySpawner;
class gameControl;
class playerLife;
class inventory;
class AudioManager;

class levelManager : public engine::Behaviour {
public:
    int levelCont = 0;
    enemySpawner* enemeyCont = nullptr;
    bool play = false;
    engine::TextLabel* levelTXT = nullptr;
    engine::TextLabel* collectText = nullptr;
    engine::SceneObject* tabToPlayButoon = nullptr;
    gameControl* gmControl = nullptr;
    int bossOneHealdt = 0;
    engine::Animator* goldAnim = nullptr;
    engine::Template gold;
    engine::SceneObject* goldPos = nullptr;
    engine::Template rewardedGold;
    engine::SceneObject* rewardedGoldPos1 = nullptr;
    engine::SceneObject* rewardedGoldPos2 = nullptr;
    engine::SceneObject* rewardedGoldPos3 = nullptr;
    engine::SceneObject* text2x = nullptr;
    engine::SceneObject* effect2x = nullptr;
    engine::SceneObject* effec5x = nullptr;
    engine::SceneObject* text5x = nullptr;
    engine::SceneObject* LevelEndPanel = nullptr;
    bool give2x = false;
    playerLife* life = nullptr;
    inventory* myInventroy = nullptr;
    AudioManager* theManager = nullptr;
    float enemyDownSpeed = 0.1f;
    float enemydamage = 0;
    int lifeAreaHealt = 100;
    engine::SceneObject* tutorialPanel = nullptr;
    engine::Image* collectionimage = nullptr;
    engine::SpriteRef fxSprite;
    engine::SpriteRef collectioonSprite;
    int firstopen = 0;
    bool firstBoss = false;
    bool secontBoss = false;
    bool threeBoss = false;
    engine::SceneObject* breakOne = nullptr;
    engine::SceneObject* breakTwo = nullptr;

    void levelSystem();
    void countSystem();
    void starSpawn();
    void brekSystem(int number);
    void difficulty();
    void levelComplete();
    void collect();
    void rewardCollect();
    void rewardedSystem();
    void tobToPlay();
    void tutorialButton();
    void level10(int lvlnumber);
    void firstopensys();
    void animReset();

    void onCreate() override;
    void onStart() override;
    void frameStep() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void applyRow(int level);
};
