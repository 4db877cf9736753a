// The life area block and the bonus star.
#include "game_fixture.hpp"

#include "enemies/destrotControl.hpp"
#include "enemies/ficeXgold.hpp"
#include "enemies/lifeAreaControl.hpp"

namespace {

class BlockTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        start(14);  // a level with a block
        lm->play = false;
    }
};

TEST_F(BlockTest, TakesItsPointsFromTheLevelAndTwoHitsFromOnePass) {
    engine::SceneObject* o = e().copy(spawner->lifeArea, {-2, 0, 0});
    step();
    auto* block = o->get<destrotControl>();
    const int points = lm->lifeAreaHealt;
    ASSERT_NE(points, destrotControl{}.healt);  // the level's, not the block's own
    EXPECT_EQ(block->healt, points);
    EXPECT_EQ(block->healthText->text, std::to_string(points));
    e().store().setInt("bladeDamage", 1);
    step();
    block->onTriggerEnter(touch("blade"));  // its own volume
    auto* second = o->findInTree("boxone")->get<lifeAreaControl>();
    ASSERT_NE(second, nullptr);
    second->onTriggerEnter(touch("blade"));   // and the second one: two blows of 2
    second->onTriggerEnter(touch("Player"));  // anything else does nothing
    second->onTriggerEnter(touch("enamy"));
    EXPECT_EQ(block->healt, points - 4);
    EXPECT_FLOAT_EQ(block->healthText->fontSize, 0.1f);
}

TEST_F(BlockTest, AsTheLastEnemyItsDestructionWinsAndPaysFive) {
    engine::SceneObject* o = e().copy(spawner->lifeArea, {-2, 0, 0});
    const engine::ObjectId id = o->id();
    step();
    gc->enemyeCountNumber = 1;
    inv->levelGold = 0;
    o->get<destrotControl>()->healt = 0;
    step();
    EXPECT_TRUE(wonAsTheLast(id));
    EXPECT_EQ(inv->levelGold, 5);
}

TEST_F(BlockTest, EnemiesInItsFieldHealUntilItIsGone) {
    engine::SceneObject* block = e().copy(spawner->lifeArea, {0, 1, 0});
    engine::SceneObject* o = e().copy(spawner->enemy, {0, 1, 0});
    step();
    auto* enemy = o->get<Enamy>();
    enemy->health = 1;
    run(0.2f);
    EXPECT_GT(enemy->health, 5);  // a point a physics step while inside
    e().remove(*block);
    step();
    int healed = enemy->health;
    run(0.2f);
    EXPECT_EQ(enemy->health, healed);
}

TEST_F(BlockTest, BeatingTheStarSwitchesTheRewardToFiveTimesAndNothingElse) {
    engine::SceneObject* o = e().copy(spawner->star, {0, 3, 0});
    const engine::ObjectId id = o->id();
    step();
    auto* star = o->get<fıceXgold>();
    gc->enemyeCountNumber = 3;
    inv->levelGold = 10;
    EXPECT_FALSE(star->star->isTrigger);  // solid up high
    star->onTriggerEnter(touch("bulletBlock"));
    EXPECT_TRUE(star->star->isTrigger);
    star->onTriggerEnter(touch("laser"));  // the laser does nothing to it
    EXPECT_EQ(star->health, 5);
    for (int i = 0; i < 5; ++i) star->onTriggerEnter(touch("blade"));
    step();
    EXPECT_EQ(e().findById(id), nullptr);
    EXPECT_FALSE(lm->give2x);
    EXPECT_TRUE(lm->text5x->activeSelf());
    EXPECT_TRUE(lm->effec5x->activeSelf());
    EXPECT_FALSE(lm->text2x->activeSelf());
    EXPECT_EQ(gc->enemyeCountNumber, 3);
    EXPECT_EQ(inv->levelGold, 10);
    // A won level now offers five times: the reward pays levelGold x 4 more.
    winLevel();
    run(1.6f);
    lm->rewardCollect();
    EXPECT_EQ(inv->gold, 10 + 40);
}

TEST_F(BlockTest, TheStarDriftsDownLikeAnEnemy) {
    engine::SceneObject* o = e().copy(spawner->star, {2, 3, 0});
    step();
    float y = o->position().y;
    run(1.0f);
    EXPECT_LT(o->position().y, y);
    EXPECT_LT(o->position().x, 2.0f);
}

}  // namespace
