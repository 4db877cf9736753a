// bladefling --campaign, run as a separate process: a short campaign's report
// has every level with sane figures, and a stalled run is reported as a stall
// with a failing exit code, never as a win.
#include "support/temp_dir.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// The exit code of the game run with `args`, its standard error thrown away.
int campaign(const std::string& args) {
    const std::string cmd = std::string(BLADEFLING_EXE) + " --campaign " + args + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(Campaign, AShortCampaignReportsEveryLevelWithSaneFigures) {
    const testsupport::TempDir dir("bladefling-campaign");
    ASSERT_EQ(campaign("--seeds 2 --jobs 2 --last-level 12 --out " + dir.path().string()), 0);

    auto runs = nlohmann::json::parse(slurp(dir / "campaign.json"), nullptr, false);
    ASSERT_FALSE(runs.is_discarded());
    EXPECT_TRUE(runs["ok"]);
    ASSERT_EQ(runs["seeds"].size(), 2u);
    for (const auto& seed : runs["seeds"]) {
        SCOPED_TRACE("seed " + seed["seed"].dump());
        EXPECT_EQ(seed["result"], "finished");
        EXPECT_GE(seed["storedLevel"].get<int>(), 13);
        std::set<int> levels;
        long long earned = 0, spent = 0;
        int bladeBefore = 0;
        // A power-up granted late in one level may be fired in the next.
        std::map<std::string, int> granted, fired;
        for (const auto& l : seed["levels"]) {
            const int level = l["level"];
            SCOPED_TRACE("level " + std::to_string(level));
            levels.insert(level);
            EXPECT_TRUE(l["won"]);
            EXPECT_GT(l["seconds"].get<double>(), 0);
            EXPECT_LT(l["seconds"].get<double>(), 600);
            EXPECT_GE(l["attempts"].get<int>(), 1);
            EXPECT_LE(l["revives"].get<int>(), l["attempts"].get<int>()) << "one revive an attempt at most";
            EXPECT_LE(l["revives"].get<int>(), l["gameOvers"].get<int>());
            EXPECT_GT(l["goldEarned"].get<long long>(), 0) << "every won level pays";
            EXPECT_GE(l["rewardVideos"].get<int>(), 1) << "the reward video after the win";
            EXPECT_GE(l["entry"]["bladeDamage"].get<int>(), bladeBefore) << "upgrades are never lost";
            bladeBefore = l["entry"]["bladeDamage"];
            long long byKind = 0;
            for (const char* k : {"bladeDamage", "slowTime", "laser", "lightning", "other"})
                byKind += l["goldSpent"][k].get<long long>();
            EXPECT_EQ(l["goldSpent"]["total"].get<long long>(), byKind);
            for (const char* k : {"laser", "lightning", "slowTime"}) {
                granted[k] += l["powerUps"]["granted"][k].get<int>();
                fired[k] += l["powerUps"]["fired"][k].get<int>();
            }
            earned += l["goldEarned"].get<long long>();
            spent += l["goldSpent"]["total"].get<long long>();
        }
        for (const auto& [k, n] : fired) EXPECT_LE(n, granted[k]) << k;
        EXPECT_GT(granted["laser"] + granted["lightning"] + granted["slowTime"], 0);
        EXPECT_EQ(levels.size(), 12u);
        EXPECT_EQ(*levels.begin(), 1);
        EXPECT_EQ(*levels.rbegin(), 12);
        EXPECT_EQ(earned - spent, seed["final"]["gold"].get<long long>()) << "the gold adds up";
        EXPECT_GT(seed["final"]["bladeDamage"].get<int>(), 0) << "the gold went into the blade";
    }
    EXPECT_EQ(runs["totals"]["levelsWon"], 24);

    const std::string md = slurp(dir / "campaign.md");
    EXPECT_NE(md.find("every seed finished"), std::string::npos);
    EXPECT_NE(md.find("| 10 "), std::string::npos) << "the boss of level 10 is among the hardest";
    const std::string svg = slurp(dir / "campaign.svg");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find(">B10<"), std::string::npos) << "the boss level is labelled";
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST(Campaign, AStalledRunIsReportedAsAStallAndFails) {
    const testsupport::TempDir dir("bladefling-campaign");
    // Three game seconds a level: the first level's four enemies come two seconds apart.
    ASSERT_EQ(campaign("--seeds 1 --level-minutes 0.05 --out " + dir.path().string()), 1);

    auto runs = nlohmann::json::parse(slurp(dir / "campaign.json"), nullptr, false);
    ASSERT_FALSE(runs.is_discarded());
    EXPECT_FALSE(runs["ok"]);
    const auto& seed = runs["seeds"][0];
    EXPECT_EQ(seed["result"], "stalled");
    EXPECT_NE(seed["reason"].get<std::string>().find("level 1 "), std::string::npos) << seed["reason"];
    ASSERT_EQ(seed["levels"].size(), 1u);
    EXPECT_FALSE(seed["levels"][0]["won"]);
    EXPECT_EQ(runs["totals"]["levelsWon"], 0);

    const std::string md = slurp(dir / "campaign.md");
    EXPECT_NE(md.find("NOT every seed finished"), std::string::npos);
    EXPECT_NE(md.find("**stalled**"), std::string::npos);
    EXPECT_NE(md.find("| 1 (not won) |"), std::string::npos);
    EXPECT_NE(slurp(dir / "campaign.svg").find("stroke=\"#d00\""), std::string::npos) << "the unwon level is crossed";
}

}  // namespace
