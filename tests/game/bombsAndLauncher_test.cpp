// Bombs, the rocket launcher and bullets.
#include "game_fixture.hpp"

#include "enemies/bullet.hpp"
#include "enemies/enamyBomb.hpp"
#include "enemies/rocketEnemy.hpp"

namespace {

// Starts a level with bombs and then switches play off, so that the level releases no enemies of
// its own and the counter, gold and life change only through what a test sets up. Most tests call
// the trigger handlers directly with a touch of a given tag instead of waiting for the physics to
// bring objects together.
class HostileTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        start(63);  // a level with bombs
        lm->play = false;
    }
};

TEST_F(HostileTest, BombOnTheAttackLineExplodesAndAsTheLastEnemyWinsTheLevel) {
    engine::SceneObject* o = e().copy(spawner->bombStilOne, {0, 1, 0});
    const engine::ObjectId id = o->id();
    step();
    auto* bomb = o->get<enamyBomb>();
    // Two are counted so that the first explosion leaves one over; only the second bomb brings the
    // counter to 0 and opens the win panel.
    gc->enemyeCountNumber = 2;
    inv->levelGold = 0;
    life->health = 100;
    bomb->onTriggerEnter(touch("downBlock"));
    EXPECT_FLOAT_EQ(life->health, 100 - bomb->demage);
    EXPECT_EQ(gc->enemyeCountNumber, 1);
    step();
    // Looked up by id, because the object is gone after the step and its pointer must not be used.
    EXPECT_EQ(e().findById(id), nullptr);
    EXPECT_EQ(inv->levelGold, 0);  // the line pays nothing
    // The last one to explode wins the level.
    engine::SceneObject* last = e().copy(spawner->bombStilThree, {0, 1, 0});
    step();
    last->get<enamyBomb>()->onTriggerEnter(touch("downBlock"));
    EXPECT_EQ(gc->enemyeCountNumber, 0);
    EXPECT_TRUE(gc->winPanel->activeSelf());
}

TEST_F(HostileTest, ABeatenBombAlwaysPaysFiveAndTheLaserDoesNotHoldIt) {
    engine::SceneObject* o = e().copy(spawner->bombStilTwo, {0, 2, 0});
    const engine::ObjectId id = o->id();
    step();
    auto* bomb = o->get<enamyBomb>();
    bomb->health = 5;
    float y = o->position().y;
    bomb->onTriggerStay(touch("laser"));
    bomb->onTriggerStay(touch("lightning"));
    step();
    // One stay in each weapon costs two points between them: 5 becomes 3.
    EXPECT_EQ(bomb->health, 3);
    EXPECT_LT(o->position().y, y);  // still falling
    gc->enemyeCountNumber = 4;
    // Setting the health does nothing by itself; the bomb's death is handled in the step that
    // follows.
    bomb->health = 0;
    step();
    EXPECT_EQ(gc->enemyeCountNumber, 3);
    // The gold is not reset in this test, so the 5 relies on the level starting with none.
    EXPECT_EQ(inv->levelGold, 5);
    EXPECT_EQ(e().findById(id), nullptr);
}

TEST_F(HostileTest, LauncherBeatenTwiceComesBackWithAHundredAndCountsEachTime) {
    // The launcher is an object of the scene, not a copy. Being beaten deactivates it instead of
    // removing it, so this pointer serves for both lives.
    rocketEnemy* launcher = spawner->luancher->get<rocketEnemy>();
    ASSERT_NE(launcher, nullptr);
    spawner->luancher->setActive(true);
    step();
    const int firstLife = launcher->health;
    gc->enemyeCountNumber = 2;
    launcher->onTriggerStay(touch("blade"));  // every physics step of contact counts
    launcher->onTriggerStay(touch("blade"));
    EXPECT_EQ(launcher->health, firstLife - 2);
    launcher->health = 0;
    step();
    EXPECT_FALSE(spawner->luancher->activeSelf());
    // The refill happens on defeat, ready for the next time it is activated.
    EXPECT_EQ(launcher->health, 100);
    EXPECT_EQ(gc->enemyeCountNumber, 1);
    EXPECT_EQ(inv->levelGold, 7);
    spawner->luancher->setActive(true);
    step();
    // Below zero must count as beaten too, as a blow can take more than what is left. The second
    // defeat pays 7 again, which makes 14.
    launcher->health = -3;
    step();
    EXPECT_EQ(gc->enemyeCountNumber, 0);
    EXPECT_EQ(inv->levelGold, 14);
}

TEST_F(HostileTest, RocketsLandByTheLaunchersAnimationForFiveEach) {
    spawner->luancher->setActive(true);
    step();
    life->health = 3;
    rocketEnemy* launcher = spawner->luancher->get<rocketEnemy>();
    launcher->rocketCrach();
    // 3 - 5 = -2: the life is not clamped at zero.
    EXPECT_FLOAT_EQ(life->health, -2);  // whatever the life was
    life->health = 100;
    run(10);  // its animation throws rockets on its own
    EXPECT_LT(life->health, 100);
    // Every loss must be a whole number of rockets, for example 15 for three; a remainder would
    // mean something else did damage.
    EXPECT_EQ(static_cast<int>(100 - life->health) % 5, 0);
}

TEST_F(HostileTest, BulletHitsOnTheLineAndIsGoneATenthOfASecondLater) {
    auto& o = e().createObject("bullet");
    o.setLocalPosition({0, 3, 0});
    auto& b = o.add<bullet>();
    const engine::ObjectId id = o.id();
    step();
    life->health = 50;
    b.onTriggerEnter(touch("blade"));  // not hurt, not stopped
    b.onTriggerEnter(touch("downBlock"));
    EXPECT_FLOAT_EQ(life->health, 50 - lm->enemydamage);
    run(0.05f);
    EXPECT_NE(e().findById(id), nullptr);
    // The two runs bracket the delay: still there after 0.05 s, gone by 0.15 s.
    run(0.1f);
    EXPECT_EQ(e().findById(id), nullptr);
}

}  // namespace
