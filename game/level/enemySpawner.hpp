// The enemy spawner: the number of each kind still to release in the running
// level, and a routine that every `spawnTime` seconds releases at most one of
// each kind while the level manager's `play` flag is up. The rocket launcher
// is a scene object it shows, and shows again some seconds after it dies.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/template.hpp>

#include <vector>

class levelManager;

class enemySpawner : public engine::Behaviour {
public:
    // The fourteen enemy counts (set per level by the level table).
    int spawnCont = 0;
    int launcherSpawnCont = 0;
    int redSpawnCont = 0;
    int purpbleSpawnCont = 0;
    int blueSpawnCont = 0;
    int lifeAreaCont = 0;
    int shiledEnameyCont = 0;
    int levelTwoShildedEnamyCont = 0;
    int bombStilOneCount = 0;
    int bombStilTwoCount = 0;
    int bombStilThreeCount = 0;
    int bossOneSpawnCont = 0;
    int ShildBossSpawnCont = 0;
    int ShildBossLevelTwoSpawnCont = 0;

    std::vector<engine::SceneObject*> spawnPoint;
    std::vector<engine::SceneObject*> ShildedSpawnPoint;
    int spawnPointCont = 0;
    int ShildedSpawnPointCont = 0;
    engine::Template enemy;
    engine::Template redEnemy;
    engine::Template purpbleEnemy;
    engine::Template blueEnemy;
    engine::SceneObject* luancher = nullptr;
    engine::Template shiledEnemy;
    engine::Template levelTwoShildedEnamy;
    engine::Template bombStilOne;
    engine::Template bombStilTwo;
    engine::Template bombStilThree;
    engine::Template star;
    engine::Template lifeArea;
    engine::SceneObject* lifeSpanwPoint = nullptr;
    engine::Template BossOne;
    engine::Template BossShilded;
    engine::Template BossShildedLevelTwo;

    int starCount = 0;
    float spawnTime = 2.0f;

    levelManager* lvlManager = nullptr;
    float launcherSpwanTime = 5.0f;
    bool luncherGo = false;

    void luancherSpawn();
    void launcherDie();
    void luancherSpawnAfterDie();
    void spawn();

    void onCreate() override;
    void onStart() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    engine::Routine spawnRoutine();
    void release(int& count, const engine::Template& what, engine::SceneObject* at, bool rotated);
};
