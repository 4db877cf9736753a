// The ordinary enemy: its contacts, its descent and pin, and its death.
#include "game_fixture.hpp"

#include "common/field.hpp"
#include "enemies/Enamy.hpp"

#include <engine/vibration.hpp>

namespace {

class EnemyTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        start(3);
        lm->play = false;  // no releases: the test places its own enemies
        inv->vibrationValue = 0;
    }
    Enamy& spawn(const engine::Template& kind, engine::Vec3 at = {0, 2, 0}) {
        engine::SceneObject* o = e().copy(kind, at);
        step();  // started
        return *o->get<Enamy>();
    }
};

TEST_F(EnemyTest, BladeTakesBladeDamagePlusOneAndBumpsTheLabel) {
    Enamy& en = spawn(spawner->enemy);
    en.health = 10;
    e().store().setInt("bladeDamage", 2);
    step();
    en.onTriggerEnter(touch("blade"));
    EXPECT_EQ(en.health, 7);
    EXPECT_FLOAT_EQ(en.healthText->fontSize, 0.1f);
    run(0.55f);
    EXPECT_FLOAT_EQ(en.healthText->fontSize, 0.08f);
    EXPECT_EQ(en.healthText->text, "7");
}

TEST_F(EnemyTest, ShieldTakesEveryChangeAndABiggerBlowIsLostWhenItBreaks) {
    Enamy& en = spawn(spawner->shiledEnemy);
    ASSERT_TRUE(en.shiledEnamy);
    en.health = 4;
    en.ShildHealth = 2;
    EXPECT_FALSE(en.healthText->object().activeSelf());  // only the shield's points show
    e().store().setInt("bladeDamage", 4);
    step();
    auto* vib = e().module<engine::Vibration>();
    int buzzes = vib->requests();
    en.onTriggerEnter(touch("blade"));  // a blow of 5 on a shield of 2
    EXPECT_EQ(en.ShildHealth, -3);
    EXPECT_EQ(en.health, 4);
    EXPECT_FALSE(en.shiledEnamy);
    EXPECT_FALSE(en.shiled->activeSelf());
    EXPECT_FALSE(en.ShiledHealthText->object().activeSelf());
    EXPECT_TRUE(en.healthText->object().activeSelf());
    EXPECT_EQ(vib->requests(), buzzes + 1);
    // Now unshielded: damage reaches the points, and the shield never comes back.
    en.onTriggerStay(touch("lifeArea"));
    EXPECT_EQ(en.health, 5);
    EXPECT_FALSE(en.shiledEnamy);
}

TEST_F(EnemyTest, ShieldedEnemyHealsItsShieldInTheLifeArea) {
    Enamy& en = spawn(spawner->shiledEnemy);
    en.ShildHealth = 3;
    en.health = 3;
    en.onTriggerStay(touch("lifeArea"));
    en.onTriggerStay(touch("lifeArea"));
    EXPECT_EQ(en.ShildHealth, 5);
    EXPECT_EQ(en.health, 3);
    // The shield's label is the one that bumps, and it settles again.
    EXPECT_FLOAT_EQ(en.ShiledHealthText->fontSize, 0.1f);
    EXPECT_FLOAT_EQ(en.healthText->fontSize, 0.08f);
    run(0.55f);
    EXPECT_FLOAT_EQ(en.ShiledHealthText->fontSize, 0.08f);
}

TEST_F(EnemyTest, LaserHoldsTheDescentAndLightningDoesNot) {
    Enamy& en = spawn(spawner->enemy, {0, 3.2f, 0});  // clear of the field's volumes
    en.health = 50;
    en.onTriggerStay(touch("laser"));
    EXPECT_EQ(en.health, 49);
    EXPECT_FALSE(en.down);
    float y = en.object().position().y;
    step(10);
    EXPECT_FLOAT_EQ(en.object().position().y, y);  // held
    en.onTriggerLeave(touch("laser"));
    EXPECT_TRUE(en.down);
    en.onTriggerStay(touch("lightning"));
    EXPECT_EQ(en.health, 48);
    EXPECT_TRUE(en.down);  // any other stay lets it go on
    step(5);
    EXPECT_LT(en.object().position().y, y);
}

TEST_F(EnemyTest, AttackLinePinsDrainsAndTheHeroReleasesThePin) {
    named("attackLine")->setActive(false);  // only the test's own contacts
    Enamy& en = spawn(spawner->enemy, {1, -2.0f, 0});
    en.demage = 0.5f;
    life->health = 100;
    auto line = touch("downBlock");
    float x = en.object().position().x;
    en.onTriggerStay(line);
    EXPECT_FLOAT_EQ(en.object().position().y, field::attackHeight);
    EXPECT_FLOAT_EQ(en.object().position().x, x);
    EXPECT_FLOAT_EQ(life->health, 99.5f);
    EXPECT_TRUE(en.attackEffect->activeSelf());
    EXPECT_TRUE(en.down);  // the laser step lets go again; the next stay pins it back
    en.onTriggerEnter(touch("Player"));
    EXPECT_FALSE(en.downLock);
    step(30);
    en.onTriggerStay(line);
    EXPECT_LT(en.object().position().y, field::attackHeight);  // free: it sinks through the line
    EXPECT_FLOAT_EQ(life->health, 99.0f);
    en.onTriggerLeave(line);
    EXPECT_TRUE(en.downLock);
    EXPECT_FALSE(en.attackEffect->activeSelf());
    en.down = false;
    en.onTriggerEnter(touch("revBlock"));
    EXPECT_TRUE(en.down);
}

TEST_F(EnemyTest, SideVolumesPushTheEnemyForOneStep) {
    Enamy& en = spawn(spawner->enemy, {0, 0, 0});
    en.onTriggerEnter(touch("rightTrigger"));
    run(0.02f);
    EXPECT_GT(en.rigi->velocity().x, 0.5f);
    en.rigi->setVelocity({});
    en.onTriggerEnter(touch("leftTrigger"));
    run(0.02f);
    EXPECT_LT(en.rigi->velocity().x, -0.5f);
}

TEST_F(EnemyTest, DiesOnTheFirstFrameStepAtZeroAndOnlyOnce) {
    Enamy& a = spawn(spawner->enemy);
    Enamy& b = spawn(spawner->enemy, {1, 2, 0});
    gc->enemyeCountNumber = 5;
    inv->levelGold = 0;
    engine::ObjectId idA = a.object().id();
    a.health = 0;
    b.health = -4;  // both in one frame: two decrements, each with its own win check
    step();
    EXPECT_EQ(gc->enemyeCountNumber, 3);
    EXPECT_EQ(inv->levelGold, 10);
    EXPECT_EQ(e().findById(idA), nullptr);
    EXPECT_EQ(e().findWithTag("coin").size(), 2u);  // the gold drops
    step(5);
    EXPECT_EQ(gc->enemyeCountNumber, 3);
}

TEST_F(EnemyTest, HealedBackBeforeItsFrameStepItLivesOn) {
    Enamy& en = spawn(spawner->enemy);
    en.health = 1;
    en.onTriggerStay(touch("lightning"));
    en.onTriggerStay(touch("lifeArea"));
    gc->enemyeCountNumber = 2;
    step();
    EXPECT_EQ(gc->enemyeCountNumber, 2);
    EXPECT_NE(e().findById(en.object().id()), nullptr);
}

TEST_F(EnemyTest, WithoutGoldItStillCountsAndChecksTheWin) {
    Enamy& en = spawn(spawner->enemy);
    const engine::ObjectId id = en.object().id();
    en.goldActive = false;
    en.health = 0;
    gc->enemyeCountNumber = 1;
    step();
    EXPECT_EQ(inv->levelGold, 0);
    EXPECT_TRUE(e().findWithTag("coin").empty());
    EXPECT_TRUE(wonAsTheLast(id));
}

TEST_F(EnemyTest, DescendsTowardTheTargetByItsSpeedTimesTheFrame) {
    Enamy& en = spawn(spawner->enemy, {2, 3, 0});
    en.speed = 0.5f;  // lasts one frame: with no slow time the level's rate comes back first
    engine::Vec3 p = en.object().position();
    step();
    EXPECT_FLOAT_EQ(en.speed, lm->enemyDownSpeed);
    engine::Vec3 want = p + (field::descentTarget - p) * (lm->enemyDownSpeed / 60.0f);
    EXPECT_NEAR(en.object().position().x, want.x, 1e-4f);
    EXPECT_NEAR(en.object().position().y, want.y, 1e-4f);
    EXPECT_NEAR(en.object().position().z, want.z, 1e-4f);
}

TEST_F(EnemyTest, TheHerosBladeCutsAnEnemyThroughRealContacts) {
    Enamy& en = spawn(spawner->enemy, {0, -1.5f, 0});
    en.speed = 0;
    en.health = 10;
    hero->object().setPosition({0, -1.5f, 0});  // moved into it by game code
    run(0.1f);
    EXPECT_EQ(en.health, 9);    // the blade entered once
    EXPECT_FALSE(en.downLock);  // and the hero's body touched it
}

}  // namespace
