// Spawn pacing: one of each kind per step, the launcher's showings.
#include "game_fixture.hpp"

#include <algorithm>

namespace {

TEST_F(GameScene, LevelOneReleasesItsEnemiesOneAStepASpawnIntervalApart) {
    start(1);
    const int basic = rowValue(1, Key::N);
    ASSERT_GT(basic, 0);
    const float every = spawner->spawnTime;
    run(every - 0.05f);  // just before the first step (the first wait began at scene start)
    EXPECT_EQ(enemies(), 0u);
    for (int n = 1; n <= basic + 1; ++n) {  // and one step more, with the count out
        SCOPED_TRACE("step " + std::to_string(n));
        run(0.1f);  // just after step n
        EXPECT_EQ(enemies(), static_cast<std::size_t>(std::min(n, basic)));
        run(every - 0.1f);  // just before the next one
        EXPECT_EQ(enemies(), static_cast<std::size_t>(std::min(n, basic)));
    }
    EXPECT_EQ(spawner->spawnCont, 0);
    // Released at the spawn row, and coming down from it since.
    const float row = spawner->spawnPoint[0]->position().y;
    for (engine::SceneObject* o : e().findWithTag("enamy")) EXPECT_LT(o->position().y, row);
}

TEST_F(GameScene, KindsOfOneStepShareTheDrawnPoint) {
    start(2);  // basic and red enemies
    run(2.05f);
    auto released = e().findWithTag("enamy");
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0]->name(), "enemy");
    EXPECT_EQ(released[1]->name(), "redEnemy");
    EXPECT_NEAR(released[0]->position().x, released[1]->position().x, 1e-4f);
    EXPECT_EQ(spawner->spawnCont, rowValue(2, Key::N) - 1);
    EXPECT_EQ(spawner->redSpawnCont, rowValue(2, Key::R) - 1);
}

TEST_F(GameScene, NothingIsReleasedWhileTheLevelIsNotPlaying) {
    start(3);
    lm->play = false;
    run(6);
    EXPECT_EQ(enemies(), 0u);
    EXPECT_EQ(spawner->spawnCont, rowValue(3, Key::N));
}

TEST_F(GameScene, LauncherShowsAgainFiveSecondsAfterItDiesWhileItsCountLasts) {
    start(8);  // twenty basic enemies and two launchers; a step every second after the first at 2 s
    engine::SceneObject* launcher = spawner->luancher;
    run(2.05f);
    EXPECT_TRUE(launcher->activeSelf());
    EXPECT_EQ(spawner->launcherSpawnCont, 1);
    spawner->launcherDie();
    EXPECT_FALSE(launcher->activeSelf());
    run(5.4f);  // steps at 3 to 7 s come and go: the launcher may not show before 7.05 s
    EXPECT_FALSE(launcher->activeSelf());
    run(0.6f);  // the step at 8 s
    EXPECT_TRUE(launcher->activeSelf());
    EXPECT_EQ(spawner->launcherSpawnCont, 0);
    spawner->launcherDie();
    run(8);
    EXPECT_FALSE(launcher->activeSelf());
}

TEST_F(GameScene, BonusStarIsReleasedAtTheFirstStepAtSpawnPointOne) {
    start(3);
    spawner->starCount = 1;
    int frames = 0;
    while (!named("star") && frames < 200) {
        step();
        ++frames;
    }
    EXPECT_NEAR(e().gameClock(), 2.0f, 1e-3f);  // the first step
    engine::SceneObject* star = named("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->position(), spawner->spawnPoint[1]->position());
    EXPECT_EQ(spawner->starCount, 0);
}

}  // namespace
