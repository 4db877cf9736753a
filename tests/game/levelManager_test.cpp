// Configuring levels: the difficulty ladder, the rows, the star roll, the
// tutorial, and the flow of a won level (gold, collect, reward, tap to play).
#include "game_fixture.hpp"

#include <engine/log.hpp>

#include <cmath>

namespace {

TEST_F(GameScene, DifficultyLadderAtEveryBandsEdges) {
    struct Case {
        int level;
        float spawnTime, downSpeed, damage;
        int block;
    } cases[] = {
        // A fresh scene keeps the fields' own values (0.1, 100) where the ladder sets nothing.
        {-1, 2, 0.1f, 0.09f, 100},     {0, 2, 0.1f, 0.09f, 100},      {2, 2, 0.1f, 0.09f, 100},
        {3, 2, 0.11f, 0.09f, 100},     {4, 2, 0.11f, 0.09f, 100},     {5, 1, 0.11f, 0.09f, 150},
        {6, 1, 0.15f, 0.08f, 150},     {10, 1, 0.15f, 0.08f, 150},    {11, 0.9f, 0.17f, 0.08f, 170},
        {13, 0.9f, 0.17f, 0.08f, 170}, {14, 0.8f, 0.17f, 0.08f, 170}, {19, 0.8f, 0.17f, 0.08f, 170},
        {20, 0.7f, 0.19f, 0.05f, 200}, {24, 0.7f, 0.19f, 0.05f, 200}, {25, 0.7f, 0.2f, 0.05f, 200},
        {30, 0.7f, 0.2f, 0.05f, 200},  {31, 0.6f, 0.2f, 0.05f, 200},  {39, 0.6f, 0.2f, 0.05f, 200},
        {40, 0.5f, 0.2f, 0.04f, 300},  {59, 0.5f, 0.2f, 0.04f, 300},  {60, 0.5f, 0.23f, 0.04f, 300},
        {69, 0.5f, 0.23f, 0.04f, 300}, {70, 0.5f, 0.24f, 0.3f, 300},  {89, 0.5f, 0.24f, 0.3f, 300},
        {90, 0.6f, 0.24f, 0.3f, 300},  {119, 0.6f, 0.24f, 0.3f, 300}, {120, 0.6f, 0.2f, 0.3f, 300},
        {129, 0.6f, 0.2f, 0.3f, 300},  {130, 0.6f, 0.22f, 0.3f, 300}, {149, 0.6f, 0.22f, 0.3f, 300},
        {150, 0.5f, 0.25f, 0.3f, 300}, {172, 0.5f, 0.25f, 0.3f, 300}, {48, 0.5f, 0.2f, 0.04f, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        start(c.level);
        EXPECT_FLOAT_EQ(spawner->spawnTime, c.spawnTime);
        EXPECT_FLOAT_EQ(lm->enemyDownSpeed, c.downSpeed);
        EXPECT_FLOAT_EQ(lm->enemydamage, c.damage);
        EXPECT_EQ(lm->lifeAreaHealt, c.block);
    }
}

TEST_F(GameScene, RowsSetCountsAndPublishTheNumberToBeat) {
    // Basic enemies only; basic and red; a launcher; a boss alone; a block.
    for (int level : {1, 2, 6, 10, 48}) {
        SCOPED_TRACE("level " + std::to_string(level));
        start(level);
        EXPECT_EQ(gc->enemyeCountNumber, rowCount(level));
        EXPECT_EQ(spawner->spawnCont, rowValue(level, Key::N));
        EXPECT_EQ(spawner->redSpawnCont, rowValue(level, Key::R));
        EXPECT_EQ(spawner->launcherSpawnCont, rowValue(level, Key::L));
        EXPECT_EQ(lm->levelTXT->text, "Level: " + std::to_string(level));
    }
}

TEST_F(GameScene, BossRowsAtSceneStartGetTenThousandHitPoints) {
    start(20);
    EXPECT_EQ(spawner->bossOneSpawnCont, 1);
    EXPECT_EQ(lm->bossOneHealdt, 10000);  // the row's 13000 is replaced after configuring
    EXPECT_TRUE(lm->secontBoss);
    EXPECT_FALSE(lm->firstBoss);
}

TEST_F(GameScene, PlayingOnThroughBossLevelsAccumulatesTheirSettings) {
    start(9);
    playOn();  // level 10: f1, hit points kept at 10000
    EXPECT_EQ(lm->levelCont, 10);
    EXPECT_TRUE(lm->firstBoss);
    EXPECT_EQ(lm->bossOneHealdt, 10000);
    lm->levelCont = 19;
    playOn();  // level 20: f2 and its row's hit points, reached by playing on
    EXPECT_TRUE(lm->firstBoss);
    EXPECT_TRUE(lm->secontBoss);
    EXPECT_EQ(lm->bossOneHealdt, rowValue(20, Key::hp));
    lm->levelCont = 169;
    playOn();  // level 170: its row's hit points again
    EXPECT_EQ(lm->bossOneHealdt, rowValue(170, Key::hp));
}

TEST_F(GameScene, BossRowsSetTheirPatternsBlocksAndObstacles) {
    start(90);  // D 1, X3 1, hp 30000, f1 and f3
    EXPECT_TRUE(lm->firstBoss);
    EXPECT_FALSE(lm->secontBoss);
    EXPECT_TRUE(lm->threeBoss);
    EXPECT_EQ(spawner->lifeAreaCont, 1);
    EXPECT_EQ(spawner->ShildBossLevelTwoSpawnCont, 1);
    EXPECT_EQ(gc->enemyeCountNumber, 2);
    EXPECT_EQ(lm->bossOneHealdt, 10000);
    start(100);  // B 10, D 1, X3 1, f1 and obstacle 1
    EXPECT_EQ(spawner->blueSpawnCont, 10);
    EXPECT_TRUE(lm->breakOne->activeSelf());
    EXPECT_TRUE(lm->firstBoss);
    EXPECT_EQ(gc->enemyeCountNumber, 12);
}

TEST_F(GameScene, ObstaclesSwitchPerLevelAndOffAgain) {
    start(77);
    EXPECT_TRUE(lm->breakOne->activeSelf());
    EXPECT_FALSE(lm->breakTwo->activeSelf());
    winLevel();
    lm->tobToPlay();  // 78 has no obstacle: every configuration starts with both off
    EXPECT_FALSE(lm->breakOne->activeSelf());
    lm->levelCont = 89;
    lm->levelSystem();
    EXPECT_TRUE(lm->breakTwo->activeSelf());
}

TEST_F(GameScene, SpecialRowsAndLevelsOutsideTheTable) {
    start(171);
    EXPECT_TRUE(lm->LevelEndPanel->activeSelf());
    EXPECT_EQ(gc->enemyeCountNumber, 0);
    run(10);
    EXPECT_EQ(enemies(), 0u);
    // 158: ten shielded bosses and ten style-two bombs.
    start(158);
    EXPECT_EQ(spawner->ShildBossSpawnCont, 10);
    EXPECT_EQ(spawner->bombStilTwoCount, 10);
    EXPECT_EQ(gc->enemyeCountNumber, 20);
    // 172: a caption, the ladder, nothing else.
    start(172);
    EXPECT_EQ(lm->levelTXT->text, "Level: 172");
    EXPECT_EQ(gc->enemyeCountNumber, 0);
    EXPECT_FALSE(lm->LevelEndPanel->activeSelf());
    EXPECT_FALSE(lm->tutorialPanel->activeSelf());
}

// The last level's panel is no dead end: its button leads back to the menu.
TEST_F(GameScene, EveryLevelClearedPanelLeadsToTheMenu) {
    start(171);
    ASSERT_TRUE(lm->LevelEndPanel->activeSelf());
    auto* menu = lm->LevelEndPanel->findInTree("menu");
    ASSERT_NE(menu, nullptr);
    run(0.6f);
    engine::Vec2 at = menu->get<engine::UiRect>()->screenRect().centre();
    runtime().press(at);
    runtime().release(at);
    step(2);
    EXPECT_EQ(e().activeSceneName(), "Menu");
}

// The star roll is the first draw of a scene: find seeds that draw 35 and 36.
TEST_F(GameScene, StarRollGivesTheStarUpToThirtyFiveOnly) {
    for (auto [draw, star] : {std::pair{35, 1}, std::pair{36, 0}, std::pair{0, 1}, std::pair{99, 0}}) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        std::uint64_t seed = seedDrawing(0, 100, draw);
        ASSERT_NE(seed, 0u);
        startSeed = seed;
        start(3);
        EXPECT_EQ(spawner->starCount, star);
    }
}

TEST_F(GameScene, FirstOpeningShowsTheTutorialAndItsButtonStartsLevelOne) {
    start(0, /*firstOpen=*/true);
    EXPECT_EQ(e().store().getInt("levelfirst"), 1);
    EXPECT_TRUE(logged("durum sayisi: 0"));
    EXPECT_TRUE(logged("level ici first open"));
    EXPECT_TRUE(lm->tutorialPanel->activeSelf());
    EXPECT_EQ(lm->levelTXT->text, "Level: 0");
    EXPECT_EQ(gc->enemyeCountNumber, 0);
    lm->tutorialButton();
    EXPECT_FALSE(lm->tutorialPanel->activeSelf());
    EXPECT_EQ(e().store().getInt("level"), 1);
    EXPECT_EQ(spawner->spawnCont, rowValue(1, Key::N));
    EXPECT_EQ(gc->enemyeCountNumber, rowCount(1));
}

TEST_F(GameScene, TutorialShowsOverAStoredLevelOnTheFirstOpening) {
    start(5, /*firstOpen=*/true);
    EXPECT_TRUE(lm->tutorialPanel->activeSelf());
    EXPECT_EQ(spawner->spawnCont, rowValue(5, Key::N));  // level 5 is configured underneath
    lm->tutorialButton();
    EXPECT_EQ(lm->levelCont, 1);
}

TEST_F(GameScene, WinningStoresTheNextLevelAndPaysOneAndAHalfSecondsLater) {
    start(7);
    inv->levelGold = 30;
    life->health = 40;
    winLevel();
    EXPECT_FALSE(lm->play);
    EXPECT_EQ(lm->levelCont, 8);
    EXPECT_EQ(e().store().getInt("level"), 8);
    EXPECT_FLOAT_EQ(life->health, 100);
    EXPECT_TRUE(gc->winPanel->activeSelf());
    EXPECT_FALSE(gc->EnemyBar->activeSelf());
    EXPECT_FALSE(gc->levelTXT->activeSelf());
    run(1.4f);
    EXPECT_EQ(e().store().getInt("goldsave"), 0);
    run(0.2f);
    EXPECT_EQ(e().store().getInt("goldsave"), 30);

    lm->collect();
    EXPECT_EQ(inv->levelGold, 0);
    EXPECT_FALSE(gc->winPanel->activeSelf());
    EXPECT_TRUE(lm->tabToPlayButoon->activeSelf());
    lm->tobToPlay();
    EXPECT_EQ(lm->levelTXT->text, "Level: 8");
    EXPECT_EQ(spawner->spawnCont, rowValue(8, Key::N));
    EXPECT_EQ(spawner->launcherSpawnCont, rowValue(8, Key::L));
    EXPECT_TRUE(lm->play);
    EXPECT_FALSE(lm->tabToPlayButoon->activeSelf());
    EXPECT_TRUE(gc->EnemyBar->activeSelf());
}

TEST_F(GameScene, RewardPaysOnceMoreInTwoTimesModeAndFourTimesMoreInFiveTimesMode) {
    struct Case {
        bool give2x;
        int base, reward;
    } cases[] = {{true, 30, 30}, {false, 30, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.give2x ? "two times" : "five times");
        start(3);
        inv->levelGold = 30;
        winLevel();
        lm->give2x = c.give2x;
        lm->rewardedSystem();
        EXPECT_EQ(lm->text5x->activeSelf(), !c.give2x);
        run(1.6f);
        EXPECT_EQ(inv->gold, c.base);
        lm->rewardCollect();
        EXPECT_EQ(inv->gold, c.base + c.reward);
        EXPECT_EQ(inv->levelGold, 0);
        EXPECT_TRUE(lm->give2x);  // back to two-times after a five-times reward
        EXPECT_TRUE(lm->text2x->activeSelf());
        EXPECT_FALSE(gc->winPanel->activeSelf());
    }
}

TEST_F(GameScene, CollectingBeforeThePaymentLeavesNothingToPay) {
    start(3);
    inv->levelGold = 30;
    winLevel();
    lm->collect();
    run(2);
    EXPECT_EQ(e().store().getInt("goldsave"), 0);
}

TEST_F(GameScene, WinCheckTwiceWinsTwiceAndPaysTwice) {
    start(4);
    run(0.1f);  // the audio manager hears requests from its first frame on
    inv->levelGold = 10;
    gc->enemyeCountNumber = 0;
    gc->winSytem();
    gc->winSytem();
    EXPECT_EQ(lm->levelCont, 6);
    EXPECT_EQ(soundCount("win"), 2);
    run(1.6f);
    EXPECT_EQ(inv->gold, 20);
    // A negative count still wins; a count of one or more changes nothing.
    gc->enemyeCountNumber = -3;
    gc->winSytem();
    EXPECT_EQ(lm->levelCont, 7);
    gc->enemyeCountNumber = 1;
    gc->winSytem();
    EXPECT_EQ(lm->levelCont, 7);
}

}  // namespace
