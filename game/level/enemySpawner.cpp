/*
 * Runs the release timetable of a level. A routine started on creation waits, draws one index for
 * each of the two point lists, then tries the launcher and one release of each other kind. The
 * level manager's counts and play flag decide what comes out, and each release spends one from its
 * count. The launcher is a single reused scene object guarded by luncherGo: showing it lowers the
 * flag, and its death raises the flag again after a delay.
 */
#include "level/enemySpawner.hpp"

#include "level/levelManager.hpp"

#include <engine/engine.hpp>
#include <engine/random.hpp>

const engine::MethodTable& enemySpawner::methods() const {
    return engine::methodTable<enemySpawner>({{"luancherSpawnAfterDie", &enemySpawner::luancherSpawnAfterDie}});
}

void enemySpawner::onCreate() { startRoutine(spawnRoutine()); }

void enemySpawner::onStart() {
    lvlManager = engine().findFirst<levelManager>();
    launcherSpwanTime = 5;
    luncherGo = true;
}

engine::Routine enemySpawner::spawnRoutine() {
    while (true) {
        // The interval is read when the wait begins: the first wait uses the
        // scene's value, later ones what the last configured level set.
        co_await engine::waitSeconds(spawnTime);
        // Both indexes are drawn once per round, so all kinds released at the drawn point in that
        // round appear at the same place.
        spawnPointCont = engine().random().range(0, 8);
        ShildedSpawnPointCont = engine().random().range(0, 3);
        luancherSpawn();
        spawn();
    }
}

void enemySpawner::luancherSpawn() {
    // luncherGo keeps another appearance from being spent while the launcher is still up or its
    // delay is running.
    if (luncherGo && lvlManager && lvlManager->play && launcherSpawnCont >= 1) {
        if (luancher) luancher->setActive(true);
        luncherGo = false;
        launcherSpawnCont -= 1;
    }
}

void enemySpawner::launcherDie() {
    if (luancher) luancher->setActive(false);
    // The delay only raises the flag; the launcher shows at the next round that finds play on and
    // a count left. With a 5-second delay and a 2-second interval, that is about 5 to 7 seconds
    // after its death.
    schedule("luancherSpawnAfterDie", launcherSpwanTime);
}

void enemySpawner::luancherSpawnAfterDie() { luncherGo = true; }

void enemySpawner::release(int& count, const engine::Template& what, engine::SceneObject* at, bool rotated) {
    // A refused release leaves the count alone, so the kind is tried again next round. With a
    // count of 3, a release makes it 2, while a null place, as from an index past the end of the
    // list, keeps it at 3.
    if (!lvlManager || !lvlManager->play || count < 1 || !at) return;
    engine().copy(what, at->position(), rotated ? at->rotation() : engine::Quat{});
    count -= 1;
}

void enemySpawner::spawn() {
    auto point = [](const std::vector<engine::SceneObject*>& points, int index) -> engine::SceneObject* {
        return index >= 0 && index < static_cast<int>(points.size()) ? points[static_cast<std::size_t>(index)]
                                                                     : nullptr;
    };
    engine::SceneObject* drawn = point(spawnPoint, spawnPointCont);
    engine::SceneObject* second = point(spawnPoint, 1);
    engine::SceneObject* shielded = point(ShildedSpawnPoint, ShildedSpawnPointCont);

    release(spawnCont, enemy, drawn, true);
    release(redSpawnCont, redEnemy, drawn, true);
    release(purpbleSpawnCont, purpbleEnemy, drawn, true);
    release(blueSpawnCont, blueEnemy, drawn, true);
    release(bossOneSpawnCont, BossOne, second, true);
    release(ShildBossSpawnCont, BossShilded, second, true);
    release(ShildBossLevelTwoSpawnCont, BossShildedLevelTwo, second, true);
    release(lifeAreaCont, lifeArea, lifeSpanwPoint, false);
    release(starCount, star, second, true);
    release(shiledEnameyCont, shiledEnemy, shielded, true);
    release(levelTwoShildedEnamyCont, levelTwoShildedEnamy, shielded, true);
    release(bombStilOneCount, bombStilOne, drawn, false);
    release(bombStilTwoCount, bombStilTwo, drawn, false);
    release(bombStilThreeCount, bombStilThree, drawn, false);
}

void enemySpawner::fields(engine::FieldVisitor& v) const {
    v.field("spawnCont", spawnCont);
    v.field("launcherSpawnCont", launcherSpawnCont);
    v.field("redSpawnCont", redSpawnCont);
    v.field("purpbleSpawnCont", purpbleSpawnCont);
    v.field("blueSpawnCont", blueSpawnCont);
    v.field("lifeAreaCont", lifeAreaCont);
    v.field("shiledEnameyCont", shiledEnameyCont);
    v.field("levelTwoShildedEnamyCont", levelTwoShildedEnamyCont);
    v.field("bombStilOneCount", bombStilOneCount);
    v.field("bombStilTwoCount", bombStilTwoCount);
    v.field("bombStilThreeCount", bombStilThreeCount);
    v.field("bossOneSpawnCont", bossOneSpawnCont);
    v.field("ShildBossSpawnCont", ShildBossSpawnCont);
    v.field("ShildBossLevelTwoSpawnCont", ShildBossLevelTwoSpawnCont);
    v.field("spawnPointCont", spawnPointCont);
    v.field("ShildedSpawnPointCont", ShildedSpawnPointCont);
    v.field("luancher", luancher);
    v.field("starCount", starCount);
    v.field("spawnTime", spawnTime);
    v.field("launcherSpwanTime", launcherSpwanTime);
    v.field("luncherGo", luncherGo);
}
