// Where a game's progress goes, as the program reports it: a store another
// game writes is read and never written, with one warning and the notice in
// the player's language; a run without a store keeps it in memory and says
// nothing; a store that saves says "saved".
#include "support/game_process.hpp"
#include "support/temp_dir.hpp"

#include <engine/log.hpp>
#include <engine/store.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// The text the notice shows in the dump's objects; empty when it shows nothing.
std::string noticeText(const nlohmann::json& d) {
    for (auto& o : d["objects"])
        if (o["tag"] == "storeNotice" && o["active"] == true) return o["label"]["text"].get<std::string>();
    return {};
}

TEST(StoreState, ASecondGameOnAStoreReadsItSaysSoAndLeavesTheFirstOnesProgress) {
    testsupport::TempDir dir{"bladefling-two-games"};
    const std::string path = (dir / "progress.db").string();
    engine::Log log;
    auto first = engine::KeyValueStore::openFile(path, log);  // the game that writes it
    first->setInt("level", 3);
    first->setInt("levelfirst", 1);
    first->setInt("goldsave", 70);

    for (const char* language : {"English", "Turkish"}) {
        SCOPED_TRACE(language);
        auto second = testsupport::runGame("--headless --scene Game --autoplay --seed 4 --frames 2400 --store '" +
                                           path + "' --pref-text _language=" + language + " --dump -");
        ASSERT_EQ(second.status, 0) << second.err;
        auto d = second.dump();
        EXPECT_EQ(d["storeState"]["state"], "elsewhere");
        EXPECT_EQ(d["store"]["goldsave"], 70) << "the second game saw the first one's gold";
        EXPECT_GE(d["store"]["level"].get<int>(), 4) << "it played on and won";
        EXPECT_EQ(noticeText(d), language == std::string("English")
                                     ? "The game is open in another window: progress here is not saved"
                                     : "Oyun başka bir pencerede açık: buradaki ilerleme kaydedilmiyor");
        int warnings = 0;
        for (auto& line : d["log"])
            warnings +=
                line["level"] == "warning" && line["text"].get<std::string>().find("another game") != std::string::npos;
        EXPECT_EQ(warnings, 1);
    }
    first->setInt("goldsave", 90);  // the first one plays on
    first.reset();
    auto kept = engine::KeyValueStore::openFile(path, log);
    EXPECT_EQ(kept->getInt("level"), 3);
    EXPECT_EQ(kept->getInt("goldsave"), 90);
    EXPECT_FALSE(kept->has("_language"));

    // Alone on it now, the game saves and says nothing.
    kept.reset();
    auto alone = testsupport::runGame("--headless --scene Game --frames 2 --store '" + path + "' --dump -");
    auto d = alone.dump();
    EXPECT_EQ(d["storeState"], (nlohmann::json{{"state", "saved"}, {"error", ""}}));
    EXPECT_EQ(noticeText(d), "");
}

// Where progress goes is not the game's state: the same run hashes the same
// whether its store is in memory or another game's, notice shown or not.
TEST(StoreState, TheNoticeAndTheStoresStateStayOutOfTheHash) {
    testsupport::TempDir dir{"bladefling-notice-hash"};
    const std::string path = (dir / "progress.db").string();
    engine::Log log;
    auto first = engine::KeyValueStore::openFile(path, log);
    const std::string args =
        "--headless --scene Game --autoplay --seed 9 --frames 900 --pref-int level=3 --pref-int levelfirst=1 --dump -";
    auto elsewhere = testsupport::runGame(args + " --store '" + path + "'").dump();
    auto memory = testsupport::runGame(args).dump();
    ASSERT_EQ(elsewhere["storeState"]["state"], "elsewhere");
    ASSERT_NE(noticeText(elsewhere), "");
    EXPECT_EQ(elsewhere["hash"], memory["hash"]);
}

TEST(StoreState, ARunWithoutAStoreIsInMemoryAndShowsNoNotice) {
    auto d = testsupport::runGame("--headless --scene Game --frames 2 --dump -").dump();
    EXPECT_EQ(d["storeState"]["state"], "memory");
    EXPECT_EQ(noticeText(d), "");
}

}  // namespace
