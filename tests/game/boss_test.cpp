// The boss: the level's hit points, its stop, its fire patterns, and damage
// on every step of contact.
#include "game_fixture.hpp"

#include "enemies/EnemyBoss.hpp"

#include <engine/log.hpp>

namespace {

class BossTest : public GameScene {
protected:
    // Starts the level, then places a boss of one of the spawner's boss templates.
    EnemyBoss& spawnBoss(int level, engine::Template enemySpawner::*kind, engine::Vec3 at = {0, 4, 0}) {
        start(level);
        lm->play = false;
        engine::SceneObject* o = e().copy(spawner->*kind, at);
        step();
        return *o->get<EnemyBoss>();
    }
    std::size_t bullets() {
        std::size_t n = 0;
        for (auto& o : e().objects())
            if ((o->name() == "bullet" || o->name() == "bullet2") && !o->removalRequested()) ++n;
        return n;
    }
};

TEST_F(BossTest, TakesTheLevelsHitPointsAndFiresItsPatternsOnTime) {
    EnemyBoss& boss = spawnBoss(90, &enemySpawner::BossShildedLevelTwo);  // patterns 1 and 3
    EXPECT_EQ(boss.health, lm->bossOneHealdt);  // the level's value, whatever the template held
    EXPECT_TRUE(boss.firstFire);
    EXPECT_FALSE(boss.secontFire);
    EXPECT_TRUE(boss.threeFire);
    EXPECT_TRUE(boss.shiledEnamy);
    EXPECT_FALSE(boss.healthText->object().activeSelf());
    run(1.9f);
    EXPECT_EQ(bullets(), 0u);
    run(0.2f);  // 2 s: pattern 3's volley of three
    EXPECT_EQ(bullets(), 3u);
    run(1.0f);  // 3 s: pattern 1's single bullet
    EXPECT_EQ(bullets(), 4u);
}

TEST_F(BossTest, ABossWithEveryPatternOffNeverFires) {
    EnemyBoss& boss = spawnBoss(90, &enemySpawner::BossOne);
    boss.firstFire = boss.secontFire = boss.threeFire = false;
    run(10);
    EXPECT_EQ(bullets(), 0u);
}

TEST_F(BossTest, StopsAtItsLineOrAtTheFirstLaserForGood) {
    EnemyBoss& boss = spawnBoss(10, &enemySpawner::BossOne);
    engine::LogCapture log(e().log());
    boss.onTriggerEnter(touch("bossStop"));
    EXPECT_FALSE(boss.down);
    EXPECT_TRUE(log.contains("stop"));
    float y = boss.object().position().y;
    run(1);
    EXPECT_FLOAT_EQ(boss.object().position().y, y);
    boss.down = true;
    boss.onTriggerStay(touch("laser"));
    EXPECT_FALSE(boss.down);
    boss.onTriggerStay(touch("downBlock"));  // nothing else sets it going again
    EXPECT_FALSE(boss.down);
    // Slow time is for ordinary enemies: the boss keeps its speed.
    const float speed = boss.speed;
    gc->timeValu();
    gc->timeButton();
    step();
    EXPECT_FLOAT_EQ(boss.speed, speed);
}

TEST_F(BossTest, TheBladeDealsItsDamageOnEveryStepAndTheShieldTakesItFirst) {
    EnemyBoss& boss = spawnBoss(30, &enemySpawner::BossShilded);
    boss.ShildHealth = 5;
    e().store().setInt("bladeDamage", 2);
    step();
    const int points = boss.health;
    for (int i = 0; i < 2; ++i) boss.onTriggerStay(touch("blade"));
    EXPECT_EQ(boss.ShildHealth, -1);
    EXPECT_FLOAT_EQ(boss.ShiledHealthText->fontSize, 0.1f);  // the shield's label bumps, not the points'
    EXPECT_FLOAT_EQ(boss.healthText->fontSize, 0.08f);
    EXPECT_EQ(boss.health, points);  // the blow that breaks the shield does not reach the points
    EXPECT_FALSE(boss.shiledEnamy);
    EXPECT_TRUE(boss.healthText->object().activeSelf());
    for (int i = 0; i < 4; ++i) boss.onTriggerStay(touch("blade"));
    EXPECT_EQ(boss.health, points - 12);
    boss.onTriggerStay(touch("lifeArea"));
    EXPECT_EQ(boss.health, points - 11);
}

TEST_F(BossTest, ItsDeathCountsAndPaysFourHundred) {
    EnemyBoss& boss = spawnBoss(10, &enemySpawner::BossOne);
    const engine::ObjectId id = boss.object().id();
    gc->enemyeCountNumber = 1;
    inv->levelGold = 0;
    boss.health = 0;
    step();
    EXPECT_TRUE(wonAsTheLast(id));
    EXPECT_EQ(inv->levelGold, 400);
}

TEST_F(BossTest, PlayingOnIntoABossLevelGivesTheRowsHitPoints) {
    start(19);
    const int atStart = lm->bossOneHealdt;
    ASSERT_NE(rowValue(20, Key::hp), atStart);  // or playing on could not be told apart
    playOn();                                   // level 20: the hit points of its row
    lm->play = false;
    engine::SceneObject* o = e().copy(spawner->BossOne, {0, 4, 0});
    step();
    EXPECT_EQ(o->get<EnemyBoss>()->health, rowValue(20, Key::hp));
}

}  // namespace
