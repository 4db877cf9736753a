// The shop: starting prices on the first open, upgrades that spend gold and
// raise their price, the controls enabled by the gold in hand, and the skins
// that are bought once, hidden when owned and selected.
#include "economy/inventory.hpp"
#include "economy/shopManager.hpp"

#include <engine/headless.hpp>
#include <engine/log.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Opens a shop on a key-value store and checks what it shows and stores as gold is spent and skins
// are chosen. A test fills the store first; open() then builds the scene, wires the controls and
// runs one frame. A purchase changes the gold, the labels and the store within the call, while the
// enabled state of the upgrade buttons follows at the next step. Gold written straight to the
// store reaches the shop through the inventory during a step. The store survives a second open()
// on the same runtime, which lets a test play several runs.
class ShopTest : public ::testing::Test {
protected:
    // Opens the shop scene on the store as it stands, and runs its first frame.
    void open() {
        rt.load([this](engine::Engine& e) {
            e.createObject("inventory").add<inventory>();
            shop = &e.createObject("shop").add<shopManager>();
            auto label = [&](const char* name) { return &e.createObject(name).add<engine::TextLabel>(); };
            auto button = [&](const char* name) { return &e.createObject(name).add<engine::Button>(); };
            shop->goldText = label("goldText");
            shop->bladeDamageText = label("bladeDamageText");
            shop->bladePriceTXT = label("bladePriceTXT");
            shop->timeText = label("timeText");
            shop->timePriceTXT = label("timePriceTXT");
            shop->laserText = label("laserText");
            shop->laserPriceTXT = label("laserPriceTXT");
            shop->lightningText = label("lightningText");
            shop->lightningPriceTXT = label("lightningPriceTXT");
            shop->damageButton = button("damageButton");
            shop->lightningButton = button("lightningButton");
            shop->laserButton = button("laserButton");
            shop->timeButton = button("timeButton");
            shop->TwoBuyButton = button("TwoBuyButton");
            shop->ThreeBuyButton = button("ThreeBuyButton");
            shop->FourBuyButton = button("FourBuyButton");
            shop->FiveBuyButton = button("FiveBuyButton");
            shop->SixBuyButton = button("SixBuyButton");
            shop->SevenBuyButton = button("SevenBuyButton");
            shop->upFlag = &e.createObject("upFlag").add<engine::Animator>();
            shop->upFlagPartcle = &e.createObject("upFlagPartcle");
            // The index is the skin's id: base 0, blue 1, red 2, yellow 3, green 4, purple 5 and
            // metallic 6. The arrays hold the shop's separately named controls in that order, so
            // the flags from active() can be read by id.
            for (int id = 0; id < 7; ++id) {
                buyControl[id] = &e.createObject("buy" + std::to_string(id));
                selectControl[id] = &e.createObject("select" + std::to_string(id));
            }
            shop->colorOneBuyButton = buyControl[0];
            shop->colorTwoBuyButton = buyControl[1];
            shop->colorThreeBuyButton = buyControl[2];
            shop->colorFourBuyButton = buyControl[3];
            shop->colorFiveBuyButton = buyControl[4];
            shop->colorSixBuyButton = buyControl[5];
            shop->colorSevenBuyButton = buyControl[6];
            shop->colorOneSelectButton = selectControl[0];
            shop->colorTwoSelectButton = selectControl[1];
            shop->colorThreeSelectButton = selectControl[2];
            shop->colorFourSelectButton = selectControl[3];
            shop->colorFiveSelectButton = selectControl[4];
            shop->colorSixSelectButton = selectControl[5];
            shop->colorSevenSelectButton = selectControl[6];
            // Runs after the wiring and before the first frame, so a test can change the scene as
            // if it had been laid out that way.
            if (beforeStart) beforeStart();
        });
        rt.step();
        // Looked up again on each open, because the inventory belongs to the scene just loaded.
        inv = rt->findFirst<inventory>();
    }
    engine::KeyValueStore& store() { return rt->store(); }
    // The shop's prices as stored, without its first-open step.
    void storePrices(int blade, int time, int laser, int lightning) {
        // A 1 here makes the shop take this for a later open, so it reads the prices below instead
        // of writing 250 over them.
        store().setInt("first", 1);
        store().setInt("bladePrice", blade);
        store().setInt("timePrice", time);
        store().setInt("laserPrice", laser);
        store().setInt("lightningPrice", lightning);
    }
    // The array is taken by reference to keep its length of 7; as a plain pointer it could not be
    // looped over. The result has one flag for each id, in order.
    std::vector<bool> active(engine::SceneObject* const (&controls)[7]) const {
        std::vector<bool> out;
        for (auto* c : controls) out.push_back(c->activeSelf());
        return out;
    }

    engine::HeadlessRuntime rt;
    shopManager* shop = nullptr;
    inventory* inv = nullptr;
    engine::SceneObject* buyControl[7] = {};
    engine::SceneObject* selectControl[7] = {};
    // Empty unless a test sets it, and once set it runs on each later open() too.
    std::function<void()> beforeStart;
};

TEST_F(ShopTest, FirstOpenWritesTheStartingPricesOnlyOnce) {
    // Capturing starts before open(), since the first-open lines are written while the scene loads
    // and runs its first frame.
    engine::LogCapture log(rt->log());
    open();
    for (auto* label : {shop->bladePriceTXT, shop->timePriceTXT, shop->laserPriceTXT, shop->lightningPriceTXT})
        EXPECT_EQ(label->text, "250");
    for (const char* key : {"bladePrice", "timePrice", "laserPrice", "lightningPrice"})
        EXPECT_EQ(store().getInt(key), 250);
    EXPECT_EQ(store().getInt("first"), 1);
    EXPECT_EQ(shop->firstopen, 1);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"first open", "Blade:250"}));
    // The value labels with no upgrades: the power-ups' base durations.
    EXPECT_EQ(shop->bladeDamageText->text, "0");
    EXPECT_EQ(shop->timeText->text, "1");
    EXPECT_EQ(shop->laserText->text, "3");
    EXPECT_EQ(shop->lightningText->text, "1");

    // The next open reads what the store holds and writes nothing.
    log.clear();
    // Neither value is one that a first open would write, so seeing them on the labels proves that
    // the store was read. The time price is left alone and must still show 250.
    store().setInt("bladePrice", 750);
    store().setInt("lightningPrice", 1550);
    open();
    EXPECT_TRUE(log.texts().empty());
    EXPECT_EQ(shop->bladePrice, 750);
    EXPECT_EQ(shop->bladePriceTXT->text, "750");
    EXPECT_EQ(shop->lightningPriceTXT->text, "1550");
    EXPECT_EQ(shop->timePriceTXT->text, "250");

    // A wiped store starts the prices over.
    log.clear();
    // This removes the "first" key along with the prices, so the next open counts as the first
    // again.
    store().removeAll();
    open();
    EXPECT_EQ(shop->bladePrice, 250);
    EXPECT_TRUE(log.contains("first open"));
}

TEST_F(ShopTest, AnUpgradeSpendsItsPriceAndRaisesItByItsStep) {
    // An upgrade's controls in the shop: value label, price label, buy control.
    struct Controls {
        engine::TextLabel* value;
        engine::TextLabel* price;
        engine::Button* buy;
    };
    struct Case {
        const char* name;
        std::function<void(shopManager&)> buy;
        // Fetches the controls from the shop on each use. Every case opens a new scene with new
        // labels and buttons, so pointers kept in the table would belong to another scene.
        std::function<Controls(shopManager&)> controls;
        const char* priceKey;
        int nextPrice;
        const char* value;  // the value label after one upgrade
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"blade",
         [](shopManager& s) { s.itemBladeDamage(); },
         [](shopManager& s) {
             return Controls{s.bladeDamageText, s.bladePriceTXT, s.damageButton};
         },
         "bladePrice",
         750,
         "100",
         {"New Blade Damage1", "Add Gold:50"}},
        {"time",
         [](shopManager& s) { s.itemTime(); },
         [](shopManager& s) {
             return Controls{s.timeText, s.timePriceTXT, s.timeButton};
         },
         "timePrice",
         550,
         "2",
         {"Add rocket:1", "Add Gold:50", "timeUp: 50"}},
        {"laser",
         [](shopManager& s) { s.itemLaser(); },
         [](shopManager& s) {
             return Controls{s.laserText, s.laserPriceTXT, s.laserButton};
         },
         "laserPrice",
         800,
         "4",
         {"Add laser:1", "Add Gold:50", "Gold: 50"}},
        {"lightning",
         [](shopManager& s) { s.itemlightning(); },
         [](shopManager& s) {
             return Controls{s.lightningText, s.lightningPriceTXT, s.lightningButton};
         },
         "lightningPrice",
         900,
         "2",
         {"Add Gold:50", "lightning: 50"}},
    };
    // Each case starts with 300 gold, pays the starting 250 and keeps 50, which is below each next
    // price. The steps differ: 500 for the blade, 300 for time, 550 for the laser and 650 for
    // lightning, so the time price goes from 250 to 550.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiping the store brings the prices back to 250 and undoes the upgrade of the case
        // before.
        store().removeAll();
        store().setInt("goldsave", 300);
        open();
        EXPECT_TRUE(c.controls(*shop).buy->interactable);
        // Starts after open(), so that the first-open lines stay out of the compared list.
        engine::LogCapture log(rt->log());
        c.buy(*shop);
        EXPECT_EQ(log.texts(), c.log);
        EXPECT_EQ(shop->gold, 50);
        EXPECT_EQ(store().getInt("goldsave"), 50);
        EXPECT_EQ(shop->goldText->text, "50");
        EXPECT_EQ(c.controls(*shop).value->text, c.value);
        EXPECT_EQ(c.controls(*shop).price->text, std::to_string(c.nextPrice));
        EXPECT_EQ(store().getInt(c.priceKey), c.nextPrice);
        // The labels were right already; the button needs this frame to see that 50 gold no longer
        // pays for the next upgrade.
        rt.step();
        EXPECT_FALSE(c.controls(*shop).buy->interactable);
        EXPECT_EQ(c.controls(*shop).value->text, c.value);  // the frame's refresh agrees

        // Short of the price: nothing at all happens, not even a line.
        log.clear();
        // The call goes past the disabled button, so the method has to check the price itself.
        c.buy(*shop);
        EXPECT_TRUE(log.texts().empty());
        EXPECT_EQ(store().getInt("goldsave"), 50);
        EXPECT_EQ(store().getInt(c.priceKey), c.nextPrice);
    }
}

TEST_F(ShopTest, PricesKeepGrowingAndTheDurationLabelsCountSeconds) {
    store().setInt("goldsave", 10000);
    open();
    rt.step();
    // No step runs between these purchases, so each must see the price the one before left: 250,
    // then 750, then 1250.
    for (int i = 0; i < 3; ++i) shop->itemBladeDamage();
    shop->itemTime();
    shop->itemTime();
    EXPECT_EQ(shop->bladePrice, 250 + 500 * 3);  // the n-th upgrade costs 250 + 500 n
    EXPECT_EQ(shop->timePrice, 850);
    // The blades cost 2250 and the two time upgrades 800, which leaves 6950. In the price rule
    // above, n counts from 0.
    EXPECT_EQ(shop->gold, 10000 - (250 + 750 + 1250) - (250 + 550));
    rt.step();
    EXPECT_EQ(inv->bladeDamage, 3);
    // The label shows 100 for each damage upgrade, while the time label shows the base second plus
    // one for each upgrade: 1 + 2 = 3.
    EXPECT_EQ(shop->bladeDamageText->text, "300");
    EXPECT_EQ(shop->timeText->text, "3");
    EXPECT_EQ(shop->goldText->text, std::to_string(shop->gold));
}

TEST_F(ShopTest, TheGoldInHandEnablesTheControls) {
    struct Case {
        int gold;
        std::vector<bool> upgrades;  // damage, time, laser, lightning
        std::vector<bool> skins;     // blue, red, yellow, green, purple, metallic
        bool upOpen;
        bool particle;
    };
    // Blade 750, time 550, laser 250, lightning 900: the marker's particle
    // follows the slow-time price alone.
    const Case cases[] = {
        {249, {false, false, false, false}, {false, false, false, false, false, false}, false, false},
        {260, {false, false, true, false}, {false, false, false, false, false, false}, true, false},
        {500, {false, false, true, false}, {true, false, false, false, false, false}, true, false},
        {550, {false, true, true, false}, {true, false, false, false, false, false}, true, true},
        {4999, {true, true, true, true}, {true, true, true, true, false, false}, true, true},
        {5000, {true, true, true, true}, {true, true, true, true, true, false}, true, true},
        {7999, {true, true, true, true}, {true, true, true, true, true, false}, true, true},
        {8000, {true, true, true, true}, {true, true, true, true, true, true}, true, true},
        {0, {false, false, false, false}, {false, false, false, false, false, false}, false, false},
    };
    // Four different prices, so that each upgrade control switches at an amount of its own.
    storePrices(750, 550, 250, 900);
    open();
    // One shop goes through all the amounts without being reopened, and the closing 0 shows that
    // the controls switch off again as well as on. Gold equal to the price is enough: time opens
    // at exactly 550, purple at 5000 but not at 4999, metallic at 8000 but not at 7999.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        store().setInt("goldsave", c.gold);  // the inventory mirrors it, the shop follows
        rt.step();
        EXPECT_EQ(shop->gold, c.gold);
        EXPECT_EQ((std::vector<bool>{shop->damageButton->interactable, shop->timeButton->interactable,
                                     shop->laserButton->interactable, shop->lightningButton->interactable}),
                  c.upgrades);
        EXPECT_EQ((std::vector<bool>{shop->TwoBuyButton->interactable, shop->ThreeBuyButton->interactable,
                                     shop->FourBuyButton->interactable, shop->FiveBuyButton->interactable,
                                     shop->SixBuyButton->interactable, shop->SevenBuyButton->interactable}),
                  c.skins);
        // The flag is up in the cases where at least one upgrade can be paid for: 249 is one short
        // of the cheapest, the laser at 250. Affordable skins do not decide it.
        EXPECT_EQ(shop->upFlag->getBool("upOpen"), c.upOpen);
        EXPECT_EQ(shop->upFlagPartcle->activeSelf(), c.particle);
    }
}

TEST_F(ShopTest, ASkinIsBoughtOnceHiddenWhenOwnedAndSelectedWithoutACheck) {
    // 600 covers blue at 500 and leaves 100, but falls short of red at 1000.
    store().setInt("goldsave", 600);
    store().setInt("colorfive", 1);  // green was bought in an earlier run
    open();
    rt.step();
    // Owned at start: the base skin always, green from the store.
    EXPECT_EQ(active(buyControl), (std::vector<bool>{false, true, true, true, false, true, true}));
    EXPECT_EQ(shop->colorfive, 1);
    // Nothing selected yet beyond the base skin: only its select control is hidden.
    EXPECT_EQ(active(selectControl), (std::vector<bool>{false, true, true, true, true, true, true}));

    engine::LogCapture log(rt->log());
    // The price is handed in by the caller, and the method compares it with the gold before doing
    // anything.
    shop->RedSkinBuyButton(1000);  // more than the gold in hand
    EXPECT_TRUE(log.texts().empty());
    EXPECT_EQ(shop->colorthree, 0);
    // A refused purchase leaves the key absent; not even a 0 is written.
    EXPECT_FALSE(store().has("colorthree"));

    shop->BlueSkinBuyButton(500);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Add Gold:100"}));
    EXPECT_EQ(shop->colortwo, 1);
    EXPECT_EQ(store().getInt("colortwo"), 1);
    EXPECT_EQ(shop->gold, 100);
    EXPECT_EQ(shop->goldText->text, "100");
    // The buy control goes within the call, before another frame runs.
    EXPECT_FALSE(buyControl[1]->activeSelf());
    ASSERT_EQ(shop->colors.size(), 7u);
    for (int id = 0; id < 7; ++id) {
        EXPECT_EQ(shop->colors[static_cast<std::size_t>(id)].colorId, id);
        // The condition groups as a whole before the question mark: 1 for the base skin, for blue
        // just bought and for green from the store, and 0 for the other four.
        EXPECT_EQ(shop->colors[static_cast<std::size_t>(id)].buyed, id == 0 || id == 1 || id == 4 ? 1 : 0);
    }
    EXPECT_EQ(inv->matColorInvventoryValu, 0);  // buying does not select

    // Yellow is not owned, yet it can be selected.
    shop->YellowSkinSelectButton();
    EXPECT_EQ(store().getInt("matColorInvventoryValu"), 3);
    // Choosing a skin hides its own select control and shows the one hidden before, here the base
    // skin's, so one control is hidden at a time.
    EXPECT_EQ(active(selectControl), (std::vector<bool>{true, true, true, false, true, true, true}));
    shop->MetalicSkinSelectButton();
    EXPECT_EQ(active(selectControl), (std::vector<bool>{true, true, true, true, true, true, false}));
    shop->BaseSkinButton();
    EXPECT_EQ(inv->matColorInvventoryValu, 0);
    EXPECT_EQ(active(selectControl), (std::vector<bool>{false, true, true, true, true, true, true}));

    shop->goldPlus();
    shop->goldPlus();
    // The 100 left after buying blue plus 500 for each of the two calls.
    EXPECT_EQ(store().getInt("goldsave"), 1100);
}

TEST_F(ShopTest, AColourOutsideTheSkinsChangesNoSelectControl) {
    // The nearest values outside the ids 0 to 6, one on each side.
    for (int colour : {7, -1}) {
        SCOPED_TRACE(colour);
        store().setInt("matColorInvventoryValu", colour);
        // As the scene left them: one select control hidden.
        beforeStart = [this] { selectControl[2]->setActive(false); };
        // The hidden control is neither the first nor the last, so the same pattern afterwards
        // shows that the shop neither revealed it nor hid another.
        open();
        EXPECT_EQ(active(selectControl), (std::vector<bool>{true, true, false, true, true, true, true}));
    }
}

}  // namespace

namespace {

// A price near the top stops there rather than turning negative and free.
TEST_F(ShopTest, APriceNearTheTopStopsThere) {
    // Without this the first-open step would write 250 over the prices set below.
    store().setInt("first", 1);
    // 100 below the top leaves less room than the smallest price step of 300, so each of the four
    // increases would overflow if it were simply added.
    for (const char* key : {"bladePrice", "timePrice", "laserPrice", "lightningPrice"})
        store().setInt(key, INT32_MAX - 100);
    store().setInt("goldsave", INT32_MAX);
    open();
    const std::function<void(shopManager&)> purchases[] = {
        [](shopManager& s) { s.itemBladeDamage(); }, [](shopManager& s) { s.itemTime(); },
        [](shopManager& s) { s.itemLaser(); }, [](shopManager& s) { s.itemlightning(); }};
    for (const auto& buy : purchases) {
        // A purchase at this price leaves only 100 gold, so the purse is filled again before each
        // one. The step then carries the amount through the inventory to the shop before the call.
        store().setInt("goldsave", INT32_MAX);
        rt.step();
        buy(*shop);
    }
    for (const char* key : {"bladePrice", "timePrice", "laserPrice", "lightningPrice"})
        EXPECT_EQ(store().getInt(key), INT32_MAX) << key;
    // The upgrade itself was stored, so the purchase went through and did not merely move the
    // price.
    EXPECT_EQ(store().getInt("bladeDamage"), 1);
}

}  // namespace
