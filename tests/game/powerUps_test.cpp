// The power-ups: the roll, the grant, firing, running out, and slow time.
#include "game_fixture.hpp"

#include "enemies/Enamy.hpp"

#include <engine/log.hpp>

namespace {

// Takes the power-ups through grant, firing and running out in a running level. A test gets one
// from an enemy's roll or a call on gc, fires it with its button method, then advances the game
// clock until its end. Granting and firing are separate steps: until the second, the laser's count
// stands still and slow time leaves enemy speeds alone. Stored upgrades and button presses show
// after a step, so the order of steps and checks matters.
class PowerUpTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        start(3);
        lm->play = false;
        run(0.1f);  // the audio manager hears requests from its first frame on
    }
};

TEST_F(PowerUpTest, TheRollGrantsByItsBands) {
    Enamy& en = *e().copy(spawner->enemy, {0, 3, 0})->get<Enamy>();
    step();
    struct Case {
        int draw;
        bool laser, lightning, slow;
    } cases[] = {{0, false, false, false}, {1, true, false, false},   {8, true, false, false},
                 {9, false, false, false}, {34, false, false, false}, {35, false, true, false},
                 {39, false, true, false}, {40, false, false, false}, {64, false, false, false},
                 {65, false, false, true}, {69, false, false, true},  {70, false, false, false},
                 {94, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        // Flags of the case before would still be set, so draw 9 after draw 8 would read as a
        // laser grant.
        gc->laserOneShot = gc->lightOneShot = gc->SlowTimeOneShot = false;
        // Nothing may draw from the random source between seeding and the roll. Draws 1 to 8 grant
        // the laser, 35 to 39 lightning and 65 to 69 slow time; the cases sit on both sides of
        // each edge.
        std::uint64_t seed = seedDrawing(0, 95, c.draw);  // the roll's draw
        ASSERT_NE(seed, 0u);
        e().random().seed(seed);
        engine::LogCapture log(e().log());
        en.powerUpSytem();
        EXPECT_TRUE(log.contains("Pawer Count:" + std::to_string(c.draw)));
        EXPECT_EQ(gc->laserOneShot, c.laser);
        EXPECT_EQ(gc->lightOneShot, c.lightning);
        EXPECT_EQ(gc->SlowTimeOneShot, c.slow);
    }
}

TEST_F(PowerUpTest, LaserGrantShowsItsButtonAndSecondsUntilFired) {
    gc->laserValu();
    step();
    EXPECT_TRUE(gc->laserButtonOBJ->activeSelf());
    EXPECT_TRUE(gc->EffectLaser->activeSelf());
    EXPECT_EQ(gc->laserTimeTXT->text, "3.0");
    run(5);  // granted, not fired: the count stands still
    EXPECT_EQ(gc->laserTimeTXT->text, "3.0");
    EXPECT_FALSE(gc->EffectLaser->activeSelf());
    // A second grant while one is held is lost.
    e().store().setFloat("laserCsave", 4.0f);
    step();
    gc->laserValu();
    EXPECT_FLOAT_EQ(gc->laserCountDown, 3.0f);
    gc->laserButton();
    EXPECT_TRUE(gc->laser->activeSelf());
    // 3 seconds less 2 leaves about 1, within a frame or so; the next 1.1 seconds carry it past
    // the end.
    run(2.0f);
    EXPECT_NEAR(gc->laserCountDown, 1.0f, 0.05f);
    run(1.1f);
    EXPECT_FALSE(gc->laser->activeSelf());
    EXPECT_FALSE(gc->laserButtonOBJ->activeSelf());
    EXPECT_FALSE(gc->laserOneShot);
    gc->laserValu();  // the upgrade counts from the next grant
    // The base 3 seconds plus the 4 stored under laserCsave.
    EXPECT_FLOAT_EQ(gc->laserCountDown, 7.0f);
}

TEST_F(PowerUpTest, TheGrantEffectsStopCutsTheFiringSound) {
    gc->laserValu();
    step();
    gc->laserButton();  // fired while the grant effect still runs
    step();
    EXPECT_TRUE(source("laser")->isPlaying());
    // 1.3 seconds lie inside the laser's 3, so the beam is still on and the silence comes from the
    // grant effect ending.
    run(1.3f);
    EXPECT_TRUE(gc->laser->activeSelf());
    EXPECT_FALSE(source("laser")->isPlaying());
}

TEST_F(PowerUpTest, SlowTimeHoldsEnemiesAtTheSlowRateAndLetsGoWhenItEnds) {
    Enamy& en = *e().copy(spawner->enemy, {0, 3, 0})->get<Enamy>();
    step();
    EXPECT_FLOAT_EQ(en.speed, lm->enemyDownSpeed);
    gc->timeValu();
    // A value unlike the level's own speed, so that a frame which reset or slowed it would show.
    en.speed = 0.5f;
    step(3);
    EXPECT_FLOAT_EQ(en.speed, 0.5f);  // granted but not fired: left alone
    gc->timeButton();
    step();
    EXPECT_FLOAT_EQ(en.speed, 0.02f);
    EXPECT_TRUE(gc->timeSlow->activeSelf());
    run(1.1f);
    // The speed comes back from the level, not from the 0.5 it had before firing.
    EXPECT_FLOAT_EQ(en.speed, lm->enemyDownSpeed);
    EXPECT_FALSE(gc->timeSlow->activeSelf());
    EXPECT_FALSE(gc->SlowTimeOneShot);
}

TEST_F(PowerUpTest, LightningWearsDownEveryEnemyInItsColumn) {
    Enamy& en = *e().copy(spawner->enemy, {0, 2, 0})->get<Enamy>();
    en.health = 100;
    step();
    gc->lightningValu();
    gc->lightningButton();
    // Starting from 100, the two bounds allow a loss of more than 10 and less than 30 points.
    run(0.5f);
    EXPECT_LT(en.health, 90);  // a point a physics step
    EXPECT_GT(en.health, 70);
    run(0.6f);
    EXPECT_FALSE(gc->lightning->activeSelf());
}

}  // namespace
