// The desktop program's command line, run as a separate process headless:
// the state dump, a bot run from a fresh store, determinism and a kept store.
#include "support/level_rows.hpp"
#include "support/temp_dir.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Run {
    int status = -1;
    std::string out;
};

Run runGame(const std::string& args) {
    std::string cmd = std::string(BLADEFLING_EXE) + " " + args + " 2>/dev/null";
    Run r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    r.status = ::pclose(p);
    return r;
}

nlohmann::json dump(const std::string& args) {
    Run r = runGame("--headless " + args + " --dump -");
    EXPECT_EQ(r.status, 0) << args;
    return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(CommandLine, DumpShowsTheConfiguredLevel) {
    auto d = dump("--scene Game --pref-int level=48 --frames 2");
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], "Game");
    EXPECT_EQ(d["frames"], 2);
    EXPECT_EQ(d["levelManager"]["lifeAreaHealt"], testsupport::rowValue(48, levels::LevelKey::block));
    EXPECT_EQ(d["gameControl"]["enemyeCountNumber"], levels::levelRow(48).count);
    EXPECT_EQ(d["levelManager"]["levelTXT"], "Level: 48");
    EXPECT_EQ(d["enemySpawner"]["spawnCont"], testsupport::rowValue(48, levels::LevelKey::N));
    EXPECT_EQ(d["store"]["level"], 48);
    EXPECT_EQ(d["store"]["levelfirst"], 1);
    EXPECT_EQ(d["tags"]["Player"], 1);
    EXPECT_TRUE(d["inventory"].contains("levelGold"));
    EXPECT_TRUE(d["playerLife"]["revivePanel"].contains("active"));
    bool logged = false;
    for (auto& line : d["log"]) logged = logged || line["text"] == "durum sayisi: 0";
    EXPECT_TRUE(logged);
}

TEST(CommandLine, PrefsOfEveryTypeReachTheStore) {
    auto d = dump("--scene Game --frames 1 --pref-float rocketsave=2.5 --pref-text oldtime=x --pref-int goldsave=-7");
    EXPECT_EQ(d["store"]["rocketsave"], 2.5);
    EXPECT_EQ(d["store"]["oldtime"], "x");
    EXPECT_EQ(d["inventory"]["gold"], -7);
    EXPECT_EQ(d["inventory"]["timeSlow"], 2.5);
}

TEST(CommandLine, BadArgumentsAreRefused) {
    EXPECT_NE(runGame("--headless --pref-int level").status, 0);
    EXPECT_NE(runGame("--headless --pref-int level=abc").status, 0);
    EXPECT_NE(runGame("--headless --scene Nowhere").status, 0);
    EXPECT_NE(runGame("--headless --ads sometimes").status, 0);
}

TEST(Autoplay, FromAFreshStoreTheBotWinsLevelOne) {
    auto d = dump("--scene Game --autoplay --seed 7 --seconds 90");
    // The tutorial's button starts level 1; its win stores level 2 and pays its gold.
    EXPECT_GE(d["store"]["level"].get<int>(), 2);
    EXPECT_GE(d["store"]["goldsave"].get<int>(), 20);
}

TEST(Autoplay, ASeededRunRepeatsExactly) {
    // The bot watches the reward video after its first win, and game time
    // stands still behind it: a minute of frames holds the 45 s of play. It
    // also goes to the shop, where the daily chest asks the network clock: a
    // script answers for the network, so that nothing depends on it.
    const testsupport::TempDir dir("bladefling-e2e");
    const std::string script = (dir / "clock.txt").string();
    std::ofstream(script) << "2 http https://example.com/ 200 Mon, 01 Jan 2024 05:30:00 GMT\n";
    const std::string args =
        "--scene Game --autoplay --seed 11 --seconds 60 --time-endpoint https://example.com/ --input " + script;
    auto a = dump(args);
    auto b = dump(args);
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_GT(a["physicsSteps"].get<int>(), 2000);
}

TEST(Store, ProgressIsKeptBetweenRuns) {
    const testsupport::TempDir dir("bladefling-e2e");
    std::string store = (dir / "progress.db").string();
    auto first = dump("--scene Game --store " + store + " --pref-int level=12 --pref-int levelfirst=1 --frames 1");
    EXPECT_EQ(first["store"]["level"], 12);
    auto second = dump("--scene Game --store " + store + " --frames 1");
    EXPECT_EQ(second["levelManager"]["levelCont"], 12);
}

}  // namespace
