// The desktop program's command line, run as a separate process headless:
// the state dump, a bot run from a fresh store, determinism and a kept store.
#include "support/level_rows.hpp"
#include "support/loopback_server.hpp"
#include "support/temp_dir.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Run {
    int status = -1;
    std::string out;
};

// Runs the game with `args`; its standard output, or with `errors` its
// standard error. `env` goes before the command (NAME=value ...).
Run runGame(const std::string& args, bool errors = false, const std::string& env = "") {
    std::string cmd =
        env + " " + std::string(BLADEFLING_EXE) + " " + args + (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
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
    const std::string args = "--scene Game --autoplay --seed 11 --seconds 45";
    auto a = dump(args);
    auto b = dump(args);
    EXPECT_EQ(a.dump(), b.dump());
    // Game time stands still while the bot watches a video, so a little less
    // than 45 s of play.
    EXPECT_GT(a["physicsSteps"].get<int>(), 1500);
}

TEST(Store, ProgressIsKeptBetweenRuns) {
    const testsupport::TempDir dir("bladefling-e2e");
    std::string store = (dir / "progress.db").string();
    auto first = dump("--scene Game --store " + store + " --pref-int level=12 --pref-int levelfirst=1 --frames 1");
    EXPECT_EQ(first["store"]["level"], 12);
    auto second = dump("--scene Game --store " + store + " --frames 1");
    EXPECT_EQ(second["levelManager"]["levelCont"], 12);
}

// Every value is read whole and in range, or the run is refused with a
// message that names the option; nothing starts.
TEST(CommandLine, ValuesAreReadStrictly) {
    const char* refused[] = {
        "--scene 99999999999",
        "--scene 99",
        "--pref-int level=1e99",
        "--pref-int level=12abc",
        "--pref-int level=0x10",
        "--pref-int level=4294967344",
        "--pref-float x=1.5.5",
        "--pref-float x=1e39",
        "--seconds 1e300",
        "--seconds inf",
        "--seconds -3",
        "--frame-time 0",
        "--frame-time -0.1",
        "--seconds 1 --frame-time 1e-30",
        "--frames 99999999999999999999",
        "--frames -1",
        "--seed 99999999999999999999999",
        "--seed -1",
    };
    for (const char* args : refused) {
        SCOPED_TRACE(args);
        std::string option = std::string(args).substr(0, std::string(args).find(' '));
        if (std::string(args).find("1e-30") != std::string::npos) option = "--seconds";  // too many frames
        const auto r = runGame("--headless --dump - " + std::string(args), true);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.out.find(option + ": "), std::string::npos) << r.out;
    }
    auto d = dump("--scene 1 --frames 2 --frame-time 0.02 --seed 18446744073709551615 --pref-int goldsave=-2147483648");
    EXPECT_EQ(d["scene"], "Game");
    EXPECT_EQ(d["frames"], 2);
    EXPECT_EQ(d["store"]["goldsave"], -2147483648LL);
}

// A headless run asks the network nothing unless told where the clock is:
// through a proxy that sees every connection, the menu's chest, which asks
// the default clock at once in the window, makes none in 3000 frames.
TEST(CommandLine, AHeadlessRunStaysOffTheNetwork) {
    testsupport::LoopbackServer proxy([](const std::string&) { return testsupport::LoopbackServer::ok(""); });
    const std::string via = "https_proxy=" + proxy.url() + " http_proxy=" + proxy.url();
    const auto r = runGame("--headless --scene Menu --frames 3000 --dump -", false, via);
    EXPECT_EQ(r.status, 0);
    auto d = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    // The chest still asked, and took the missing clock as a failed answer.
    EXPECT_EQ(d["DailyReworde"]["timeState"], true);
    EXPECT_EQ(proxy.requests(), 0);
}

}  // namespace
