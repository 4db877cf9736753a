// The inventory: the stored mirror, the labels, the change operations and the
// one instance that survives scene loads.
#include "game_fixture.hpp"

#include <engine/log.hpp>

namespace {

TEST_F(GameScene, EmptyStoreMirrorsTheFirstStartDefaults) {
    start(1);
    EXPECT_EQ(inv->gold, 0);
    EXPECT_EQ(inv->bladeDamage, 0);
    EXPECT_EQ(inv->timeSlow, 0.0f);
    EXPECT_EQ(inv->inventoryLaserCount, 0.0f);
    EXPECT_EQ(inv->lightning, 0.0f);
    EXPECT_EQ(inv->matColorInvventoryValu, 0);
    EXPECT_EQ(inv->vibrationValue, 0);
    EXPECT_EQ(inv->soundValue, 0);
}

TEST_F(GameScene, ChangeOperationsStoreAtOnceAndLogTheirNewValues) {
    start(1);
    engine::LogCapture log(e().log());
    inv->ChangeGold(150);
    EXPECT_EQ(e().store().getInt("goldsave"), 150);
    EXPECT_EQ(inv->gold, 150);
    inv->ChangeGold(-250);
    EXPECT_EQ(inv->gold, -100);  // the inventory refuses nothing
    inv->ChanceBladeDamage(1);
    inv->ChanceBladeDamage(1);
    inv->ChanceTimeSlow(2.5f);
    inv->ChangeLaserC(1.0f);
    inv->Changelightning(1.0f);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Add Gold:150", "Add Gold:-100", "New Blade Damage1",
                                                     "New Blade Damage2", "Add rocket:2.5", "Add laser:1"}));
    step();
    EXPECT_EQ(inv->gold, -100);
    EXPECT_EQ(inv->bladeDamage, 2);
    EXPECT_EQ(e().store().getFloat("lightningCsave"), 1.0f);
    EXPECT_EQ(e().store().getFloat("rocketsave"), 2.5f);
}

TEST_F(GameScene, RefreshMirrorsTheStoreAndFillsTheGoldLabels) {
    start(1);
    inv->levelGold = 7;
    e().store().setInt("goldsave", 999);  // written by someone else
    e().store().setInt("soundValue", 1);
    step(2);
    EXPECT_EQ(inv->gold, 999);
    EXPECT_EQ(inv->soundValue, 1);
    EXPECT_EQ(named("goldLevelTXT")->get<engine::TextLabel>()->text, "7");
    // The half a loss pays shows on the lose panel, once it is open.
    life->losePanel->setActive(true);
    step(2);
    EXPECT_EQ(named("newLevelGold")->get<engine::TextLabel>()->text, "3");
}

TEST_F(GameScene, DeleteAllWipesTheStoreEveryFrame) {
    start(5);
    inv->dellAll = true;
    step();
    EXPECT_TRUE(e().store().entries().empty());
}

TEST_F(GameScene, OneInventorySurvivesSceneLoadsWithItsLevelGold) {
    start(3);
    inventory* first = inv;
    first->levelGold = 12;
    e().loadScene("Menu");  // brings its own inventory
    step(2);
    EXPECT_EQ(e().findAll<inventory>().size(), 1u);
    EXPECT_EQ(e().findFirst<inventory>(), first);
    EXPECT_EQ(inventory::instance, first);
    e().loadScene("Game");
    step(2);
    findPeers();
    EXPECT_EQ(inv, first);
    EXPECT_EQ(inv->levelGold, 12);
    EXPECT_EQ(e().findAll<inventory>().size(), 1u);
    // Its labels are those of the scene now loaded.
    step();
    EXPECT_EQ(named("goldLevelTXT")->get<engine::TextLabel>()->text, "12");
}

}  // namespace

namespace {

// Stored progress stops at the 32-bit bounds instead of turning over: gold
// near the top that a win, a reward or the chest adds to, a debt near the
// bottom, the upgrades and the level.
TEST_F(GameScene, StoredProgressStopsAtTheThirtyTwoBitBounds) {
    constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
    start(1);
    struct Case {
        const char* name;
        int gold;
        std::function<void()> change;
        int expected;
    };
    const Case cases[] = {
        {"a win's payment", kMax - 10, [&] { inv->levelGold = 30, gc->givegold(); }, kMax},
        {"a five-times reward", kMax / 2,
         [&] {
             inv->levelGold = kMax / 4 + 100;
             lm->give2x = false;
             lm->rewardCollect();
         },
         kMax},
        {"spending into a deep debt", kMin + 5, [&] { inv->ChangeGold(-30); }, kMin},
        {"small changes still add up", 100, [&] { inv->ChangeGold(-30); }, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e().store().setInt("goldsave", c.gold);
        step();
        c.change();
        EXPECT_EQ(e().store().getInt("goldsave"), c.expected);
    }
    e().store().setInt("bladeDamage", kMax);
    step();
    inv->ChanceBladeDamage(1);
    EXPECT_EQ(e().store().getInt("bladeDamage"), kMax);
    lm->levelCont = kMax;
    lm->levelComplete();
    EXPECT_EQ(e().store().getInt("level"), kMax);
}

}  // namespace

namespace {

// What a win still owes is stored with its level, and ends with the payment,
// or with the level gold that the collect and the reward clear first, so a
// start after a kill pays no more than the game would have.
TEST_F(GameScene, AWinsPaymentStillDueEndsWithWhateverClearsTheLevelGold) {
    struct Case {
        const char* name;
        std::function<void(levelManager&)> before;  // within the 1.5 s
        int paid;
    };
    const Case cases[] = {
        {"the payment", [](levelManager&) {}, 30},
        {"a collect first", [](levelManager& m) { m.collect(); }, 0},
        {"a reward first", [](levelManager& m) { m.rewardCollect(); }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(5);
        inv->levelGold = 30;
        gc->enemyeCountNumber = 0;
        gc->winSytem();
        EXPECT_EQ(e().store().getInt("level"), 6);
        EXPECT_EQ(e().store().getInt("goldDue", -1), 30);
        c.before(*lm);
        run(1.6f);
        EXPECT_FALSE(e().store().has("goldDue"));
        EXPECT_EQ(e().store().getInt("goldsave"), c.paid);
    }
}

}  // namespace
