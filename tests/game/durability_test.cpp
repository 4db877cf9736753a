// Progress that changes several stored keys at once reaches the disk as one
// step: every such operation commits once, and a game killed before any disk
// write of a purchase or of a win keeps all of it or none of it.
#include "game_fixture.hpp"

#include "economy/inventory.hpp"
#include "economy/shopManager.hpp"
#include "menus/LangDropDown.hpp"
#include "menus/Quit.hpp"

#include "support/disk_faults.hpp"
#include "support/temp_dir.hpp"

#include <engine/headless.hpp>
#include <engine/store.hpp>
#include <engine/ui.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// A shop with no controls: the purchases need none.
shopManager& openShop(engine::HeadlessRuntime& rt) {
    shopManager* shop = nullptr;
    rt.load([&](engine::Engine& e) {
        e.createObject("inventory").add<inventory>();
        shop = &e.createObject("shop").add<shopManager>();
    });
    // By the end of this frame the shop has opened. On a store without "first" that includes
    // writing the starting prices, so callers that count or arm writes must prepare the store
    // beforehand or do so after this call.
    rt.step();
    return *shop;
}

TEST(Durability, EveryOperationThatChangesSeveralKeysIsOneStep) {
    // An operation covers everything from loading its scene to the last call, so commits made
    // while the scene opens are counted too.
    struct Case {
        const char* name;
        std::function<void(engine::HeadlessRuntime&)> operation;
        std::vector<const char*> changed;
        // When true, "first" and the four prices are stored beforehand, so that opening the shop
        // commits nothing and the one step counted is the purchase's own.
        bool shopOpenedBefore = true;
    };
    // Turns a shop method into an operation that opens the shop and then calls that method on it.
    auto shopping = [](void (shopManager::*buy)()) {
        return [buy](engine::HeadlessRuntime& rt) { (openShop(rt).*buy)(); };
    };
    const Case cases[] = {
        {"blade damage", shopping(&shopManager::itemBladeDamage), {"bladeDamage", "goldsave", "bladePrice"}},
        {"slow time", shopping(&shopManager::itemTime), {"rocketsave", "goldsave", "timePrice"}},
        {"laser", shopping(&shopManager::itemLaser), {"laserCsave", "goldsave", "laserPrice"}},
        {"lightning", shopping(&shopManager::itemlightning), {"lightningCsave", "goldsave", "lightningPrice"}},
        {"a skin",
         [](engine::HeadlessRuntime& rt) { openShop(rt).RedSkinBuyButton(1000); },
         {"colorthree", "goldsave"}},
        {"the shop's first open",
         [](engine::HeadlessRuntime& rt) { openShop(rt); },
         {"bladePrice", "laserPrice", "timePrice", "lightningPrice", "first"},
         false},
        {"a language",
         [](engine::HeadlessRuntime& rt) {
             LangDropDown* lang = nullptr;
             rt.load([&](engine::Engine& e) {
                 auto& o = e.createObject("languageDropdown");
                 o.add<engine::Dropdown>().options = {"English", "Türkçe"};
                 lang = &o.add<LangDropDown>();
                 lang->myLangs = {"English", "Turkish"};
             });
             // The frame comes before the choice because lang->drp is read right after it. Value 1
             // picks the second language, a change from the first.
             rt.step();
             lang->drp->setValue(1);
         },
         {"_language_index", "_language"}},
        {"deleting every key",
         [](engine::HeadlessRuntime& rt) {
             Quit* quit = nullptr;
             rt.load([&](engine::Engine& e) { quit = &e.createObject("quit").add<Quit>(); });
             rt.step();
             quit->DeleteAllPrefs();
         },
         {"goldsave", "first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::HeadlessRuntime rt;
        auto& store = rt->store();
        // Enough gold for any case: the stored prices are 250 and the skin is bought with 1000.
        store.setInt("goldsave", 5000);
        if (c.shopOpenedBefore) {
            store.setInt("first", 1);
            for (const char* key : {"bladePrice", "timePrice", "laserPrice", "lightningPrice"}) store.setInt(key, 250);
        }
        const auto before = store.entries();
        int steps = 0;
        // Counting starts after the set-up above, whose own commits would otherwise be included.
        store.afterEachCommit([&] { ++steps; });
        c.operation(rt);
        // The callback refers to steps, which is destroyed before rt, so it is removed while both
        // still exist.
        store.afterEachCommit(nullptr);
        EXPECT_EQ(steps, 1);
        auto after = store.entries();
        for (const char* key : c.changed) {
            auto was = std::find_if(before.begin(), before.end(), [&](auto& e) { return e.first == key; });
            auto is = std::find_if(after.begin(), after.end(), [&](auto& e) { return e.first == key; });
            // A key counts as changed if it is new, gone or holds another value. The two end
            // checks must come first, since an end iterator cannot be dereferenced. "first" is new
            // after the first open and gone after deleting every key.
            EXPECT_TRUE(was == before.end() || is == after.end() || was->second != is->second) << key;
        }
    }
}

// Runs `body` in a child process that is killed before its k-th disk write
// from the moment `arm` is called; the child's exit status.
class KilledWriter : public ::testing::Test {
protected:
    // A count of 0 arms no kill, so the writes the test makes in its own process go through.
    void SetUp() override { faults.killBeforeWrite(0); }

    // The fork gives the child its own copy of the fault counter and the runtime, so its death
    // leaves the test running. Both ways out end in a signal, at the armed write or at the raise,
    // so callers can require WIFSIGNALED for every k.
    int inChild(const std::function<void()>& body) {
        pid_t child = ::fork();
        if (child == 0) {
            body();
            ::raise(SIGKILL);  // killed right after the operation, past its last write
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }
    // A fresh copy of the store as it was before the operation.
    void restore() {
        // A killed child can leave its -wal and -shm files behind, and SQLite would try to use
        // them with the fresh copy. The main file is removed as well, because copy_file fails on
        // an existing target.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
        fs::copy_file(before, path);
    }
    // Copies the main file alone, so no store may be open on it: closing the last connection is
    // what brings the -wal contents into that file.
    void keepAsBefore() {
        fs::remove(before);
        fs::copy_file(path, before);
    }

    testsupport::DiskFaults& faults = testsupport::DiskFaults::install();
    engine::Log log;  // for the stores the test opens itself
    // Declared ahead of path and before, which are built from it.
    testsupport::TempDir dir{"bladefling-durability"};
    std::string path = (dir / "progress.db").string();
    std::string before = (dir / "before.db").string();
};

TEST_F(KilledWriter, APurchaseIsKeptWholeOrNotAtAll) {
    auto buy = [&](long killAt) {
        engine::HeadlessRuntime rt;
        rt->setStore(engine::KeyValueStore::openFile(path, rt->log()));
        shopManager& shop = openShop(rt);
        // Armed after the shop has opened, so k counts from the purchase's first write.
        faults.killBeforeWrite(killAt);
        shop.itemBladeDamage();
    };
    {
        auto s = engine::KeyValueStore::openFile(path, log);
        s->setInt("goldsave", 300);
        s->setInt("first", 1);
        for (const char* key : {"bladePrice", "timePrice", "laserPrice", "lightningPrice"}) s->setInt(key, 250);
    }
    // Must come before the unkilled run below, which makes a real purchase in the same file.
    keepAsBefore();
    // The disk writes of one purchase: those after the arming in an unkilled run.
    long writes = 0;
    {
        engine::HeadlessRuntime rt;
        rt->setStore(engine::KeyValueStore::openFile(path, rt->log()));
        shopManager& shop = openShop(rt);
        // The count restarts at the same point where buy arms its kill, so both number the writes
        // alike. It is read before the runtime closes, leaving out writes made by closing the
        // store.
        faults.resetCounts();
        shop.itemBladeDamage();
        writes = faults.writes();
        faults.killBeforeWrite(0);
    }
    ASSERT_GT(writes, 0);
    std::string seen;
    // With k = writes + 1 the purchase completes, and the child dies at some later write or after
    // the body.
    for (long k = 1; k <= writes + 1; ++k) {
        SCOPED_TRACE("killed before disk write " + std::to_string(k));
        restore();
        ASSERT_TRUE(WIFSIGNALED(inChild([&] { buy(k); })));
        auto s = engine::KeyValueStore::openFile(path, log);
        const int damage = s->getInt("bladeDamage"), gold = s->getInt("goldsave"), price = s->getInt("bladePrice");
        std::printf("purchase, killed before disk write %ld of %ld: bladeDamage %d, goldsave %d, bladePrice %d\n", k,
                    writes, damage, gold, price);
        // From 300 gold at a price of 250, a whole purchase leaves 50 gold, damage 1 and a next
        // price of 750. Any mixture, such as gold 50 with damage 0, fails.
        const bool none = damage == 0 && gold == 300 && price == 250;
        const bool all = damage == 1 && gold == 50 && price == 750;
        EXPECT_TRUE(none || all);
        seen += all ? 'a' : 'n';
    }
    EXPECT_EQ(seen.front(), 'n');
    EXPECT_EQ(seen.back(), 'a');
    // Once a kill point keeps the purchase, all later ones must too: "nnaa" passes, "nana" does
    // not.
    EXPECT_EQ(seen.find('n', seen.find('a')), std::string::npos) << seen;
}

TEST_F(KilledWriter, AWinKeepsItsLevelAtOnceAndIsPaidExactlyOnce) {
    // Plays level 5 to its win and 1.6 s on, the payment made; the kill is
    // armed at the win.
    auto win = [&](long killAt) {
        engine::HeadlessRuntime rt;
        rt->setStore(engine::KeyValueStore::openFile(path, rt->log()));
        content::registerScenes(rt.engine());
        rt->loadScene("Game");
        rt.step();
        auto* gc = rt->findFirst<gameControl>();
        // The amount this win pays, which takes the stored 100 gold to 130.
        rt->findFirst<inventory>()->levelGold = 30;
        faults.killBeforeWrite(killAt);
        // No enemies are left, so winSytem finds the level won without any play.
        gc->enemyeCountNumber = 0;
        gc->winSytem();
        rt.run(1.6f);
        return faults.writes();
    };
    // The next start, as far as the gold goes: the inventory's creation.
    auto restart = [&] {
        engine::HeadlessRuntime rt;
        rt->setStore(engine::KeyValueStore::openFile(path, rt->log()));
        rt.load([](engine::Engine& e) { e.createObject("inventory").add<inventory>(); });
        rt.step();
        // The second value tells whether a payment is still waiting after the start.
        return std::pair{rt->store().getInt("goldsave"), rt->store().has("goldDue")};
    };
    {
        auto s = engine::KeyValueStore::openFile(path, log);
        s->setInt("level", 5);
        s->setInt("levelfirst", 1);
        s->setInt("goldsave", 100);
    }
    keepAsBefore();
    const long writes = win(0);
    ASSERT_GT(writes, 0);
    std::string seen;  // per kill point: 'n' nothing kept, 'w' the win kept and its gold due, 'p' paid
    for (long k = 1; k <= writes + 1; ++k) {
        SCOPED_TRACE("killed before disk write " + std::to_string(k));
        restore();
        ASSERT_TRUE(WIFSIGNALED(inChild([&] { win(k); })));
        int level = 0, gold = 0, due = -1;
        {
            auto s = engine::KeyValueStore::openFile(path, log);
            level = s->getInt("level");
            gold = s->getInt("goldsave");
            // The default of -1 tells a missing goldDue from a stored amount.
            due = s->getInt("goldDue", -1);
        }
        std::printf("win, killed before disk write %ld of %ld: level %d, goldsave %d, goldDue %d\n", k, writes, level,
                    gold, due);
        // The win moves through three states: untouched, then level 6 with 30 gold due, then 130
        // gold and the due key gone. The level and the debt must appear together, or a kill
        // between them would lose the payment.
        const bool none = level == 5 && gold == 100 && due == -1;
        const bool won = level == 6 && gold == 100 && due == 30;
        const bool paid = level == 6 && gold == 130 && due == -1;
        EXPECT_TRUE(none || won || paid);
        seen += none ? 'n' : won ? 'w' : 'p';
        // The next start (and the one after it) holds the whole win, paid once.
        const int expected = none ? 100 : 130;
        // In state 'w' the first start adds the 30 due and removes the key. The second start must
        // find nothing to pay; a key left behind would show as true here, or as 160 gold.
        for (int start = 0; start < 2; ++start) EXPECT_EQ(restart(), std::pair(expected, false));
    }
    std::printf("win, %ld disk writes; kill before each, then after the last: %s\n", writes, seen.c_str());
    EXPECT_EQ(seen.front(), 'n');
    EXPECT_EQ(seen.back(), 'p');
    EXPECT_NE(seen.find('w'), std::string::npos) << "the level is kept before the payment";
    // The letters are ordered by their place in "nwp", so a later kill may never keep less than an
    // earlier one: "nnwwp" passes, "nwnp" fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(), [](char a, char b) {
        return std::string("nwp").find(a) < std::string("nwp").find(b);
    })) << seen;
}

}  // namespace
