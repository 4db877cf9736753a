// The life bar, the loss and the revive.
#include "game_fixture.hpp"

#include "common/field.hpp"
#include "enemies/Enamy.hpp"

#include <engine/local_ads.hpp>
#include <engine/log.hpp>
#include <engine/ui.hpp>

namespace {

TEST_F(GameScene, LifeBarEasesTowardTheLifeAndShowsTheGold) {
    start(3);
    lm->play = false;
    inv->levelGold = 7;
    life->health = 50;
    float before = life->lifeBar->fillAmount;
    step();
    float after = life->lifeBar->fillAmount;
    EXPECT_NEAR(after, before + (0.5f - before) * (1.2f / 60.0f), 1e-5f);
    EXPECT_EQ(life->goldText->text, "7");
    EXPECT_EQ(life->lostGoldText->text, "3");
    life->health = 115;  // above full: the bar stays full
    run(10);
    EXPECT_NEAR(life->lifeBar->fillAmount, 1.0f, 1e-3f);
}

TEST_F(GameScene, GameOverOnTheFifthFrameAtOrBelowZero) {
    start(3);
    engine::LogCapture log(e().log());
    life->health = 0;
    for (int frame = 1; frame <= 4; ++frame) {
        step();
        EXPECT_FALSE(hero->permission);
        EXPECT_TRUE(hero->gameOver);
        EXPECT_FALSE(log.contains("Game Over")) << frame;
    }
    step();
    EXPECT_EQ(log.count("Game Over"), 1u);
    EXPECT_TRUE(life->rev);
    EXPECT_FALSE(lm->play);
    EXPECT_TRUE(hero->back);
    EXPECT_FALSE(gc->EnemyBar->activeSelf());
    EXPECT_FALSE(life->levelGold->activeSelf());
    EXPECT_FALSE(life->laser->interactable);
    step(10);
    EXPECT_EQ(log.count("Game Over"), 1u);
    EXPECT_TRUE(life->revivePanel->activeSelf());
}

TEST_F(GameScene, AWinBeforeTheGameOverGivesTheHeroBackItsControl) {
    start(3);
    engine::LogCapture log(e().log());
    hero->backAtive();  // a shot's return under way, as the last enemy dies
    life->health = 0;
    step(3);
    ASSERT_TRUE(hero->gameOver);
    winLevel();  // the life is full again, two frames before the game over would have come
    lm->collect();
    lm->tobToPlay();
    run(2);
    EXPECT_FALSE(log.contains("Game Over"));
    EXPECT_FALSE(hero->gameOver);
    EXPECT_FALSE(hero->back) << "the return ends";
    EXPECT_TRUE(hero->permission) << "the next shot can be taken";
    life->health = 0;
    step(5);
    EXPECT_EQ(log.count("Game Over"), 1u) << "a later loss still comes on its fifth frame";
}

TEST_F(GameScene, NoReviveOpensTheLosePanelAfterTheCountdownAndPaysHalf) {
    start(3);
    run(0.1f);
    inv->levelGold = 7;
    life->health = -1;
    step(5);
    ASSERT_TRUE(life->rev);
    // 3 points falling 0.6 a second: five seconds, then five frames.
    run(4.8f);
    EXPECT_GT(life->reviveTime, 0.0f);
    EXPECT_EQ(life->reviveTimeTXT->text, "0");
    int frames = 0;
    while (life->reviveTime > 0 && frames < 60) {
        step();
        ++frames;
    }
    EXPECT_LT(frames, 20);         // about five seconds in all
    for (int i = 0; i < 5; ++i) {  // the fifth frame after opens it
        EXPECT_FALSE(life->losePanel->activeSelf());
        step();
    }
    EXPECT_TRUE(life->losePanel->activeSelf());
    EXPECT_FALSE(life->revivePanel->activeSelf());
    EXPECT_EQ(inv->gold, 3);
    EXPECT_EQ(inv->levelGold, 7);  // not cleared by the loss
    EXPECT_EQ(soundCount("lose"), 1);
    EXPECT_TRUE(life->goldAnim->object().activeSelf());
    EXPECT_TRUE(life->goldAnim->getBool("play"));
    // Replay reloads the scene at the same level; a press that begins once
    // the panel is up is taken at once.
    auto* replay = life->losePanel->findInTree("replay");
    engine::Vec2 at = replay->get<engine::UiRect>()->screenRect().centre();
    runtime().press(at);
    runtime().release(at);
    step(2);
    findPeers();
    EXPECT_EQ(lm->levelCont, 3);
    EXPECT_EQ(inv->levelGold, 0);
    EXPECT_FALSE(life->losePanel->activeSelf());
}

TEST_F(GameScene, ReviveThroughAVideoRefillsToOneFifteenBehindAThreeSecondBarrier) {
    start(3);
    e().module<engine::LocalAdProvider>()->initialise("test", false);
    run(1.5f);  // the provider is ready a second after initialising
    // An enemy pinned on the line.
    engine::SceneObject* o = e().copy(spawner->enemy, {0, field::attackHeight, 0});
    step();
    auto* enemy = o->get<Enamy>();
    life->health = 0;
    step(5);
    ASSERT_TRUE(life->rev);
    run(1.0f);
    // The revive button: the video, and the countdown freezes.
    auto* button = life->revivePanel->findInTree("riveveButton");
    engine::Vec2 at = button->get<engine::UiRect>()->screenRect().centre();
    runtime().press(at);
    runtime().release(at);
    step();
    EXPECT_FLOAT_EQ(life->reviveTime, 3.0f);
    EXPECT_FALSE(life->rev);
    auto* ads = e().module<engine::LocalAdProvider>();
    EXPECT_TRUE(ads->videoShowing());
    ads->skip();  // a skipped video revives nothing
    step(3);
    EXPECT_LE(life->health, 0.0f);
    EXPECT_TRUE(life->revivePanel->activeSelf());
    // Again, watched to the end this time.
    runtime().press(at);
    runtime().release(at);
    step();
    while (ads->videoShowing()) step();
    step(2);                          // the result reaches the game at the end of a frame
    EXPECT_GT(life->health, 114.0f);  // 115, less what the pinned enemy drained since
    EXPECT_FALSE(hero->gameOver);
    EXPECT_TRUE(lm->play);
    EXPECT_FALSE(life->revivePanel->activeSelf());
    EXPECT_TRUE(life->revBlock->activeSelf());
    EXPECT_TRUE(life->revEffect->activeSelf());
    EXPECT_TRUE(life->weapon->isTrigger);
    EXPECT_FALSE(enemy->downLock);
    EXPECT_TRUE(life->laser->interactable);
    run(1.3f);  // the return ends with the next pending call after the revive
    EXPECT_TRUE(hero->permission);
    EXPECT_FALSE(hero->back);
    run(1.8f);
    EXPECT_FALSE(life->revBlock->activeSelf());
    EXPECT_FALSE(life->weapon->isTrigger);
    EXPECT_TRUE(enemy->downLock);
    EXPECT_FLOAT_EQ(enemy->speed, lm->enemyDownSpeed);
    // A second loss offers the revive again.
    life->health = 0;
    step(5);
    EXPECT_TRUE(life->rev);
}

// Enemies that die after the game over (bombs reaching the line) finish the
// count, but a lost level is not won: no win panel over the lose panel, no
// next level stored, no win payment. A revive brings the held win back.
TEST_F(GameScene, ALevelWhoseLifeRanOutIsWonOnlyAfterARevive) {
    for (const bool revive : {false, true}) {
        SCOPED_TRACE(revive ? "revived" : "not revived");
        start(3);
        inv->levelGold = 30;
        life->health = 0;
        step(5);
        ASSERT_TRUE(life->gameIsOver());
        winLevel();
        run(2.0f);
        EXPECT_FALSE(gc->winPanel->activeSelf());
        EXPECT_EQ(lm->levelCont, 3);
        EXPECT_EQ(e().store().getInt("level"), 3);
        EXPECT_EQ(e().store().getInt("goldsave"), 0);
        if (!revive) {
            run(4.0f);
            EXPECT_TRUE(life->losePanel->activeSelf());
            EXPECT_FALSE(gc->winPanel->activeSelf());
            EXPECT_EQ(e().store().getInt("level"), 3);
            EXPECT_EQ(e().store().getInt("goldsave"), 15);  // the loss pays half, and nothing else
            continue;
        }
        life->reviveButton();
        step();
        EXPECT_TRUE(gc->winPanel->activeSelf());
        EXPECT_EQ(e().store().getInt("level"), 4);
        run(1.6f);
        EXPECT_EQ(e().store().getInt("goldsave"), 30);
    }
}

// While the life is gone but the game-over steps have not run yet, a win
// still comes, and its full life keeps the game going.
TEST_F(GameScene, AWinInTheFramesBeforeTheGameOverStillCounts) {
    start(3);
    life->health = 0;
    step(2);
    winLevel();
    EXPECT_TRUE(gc->winPanel->activeSelf());
    EXPECT_EQ(e().store().getInt("level"), 4);
    step(5);
    EXPECT_FALSE(life->gameIsOver());
}

}  // namespace
