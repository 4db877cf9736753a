// bladefling --campaign, run as a separate process: a short campaign's report
// has every level with sane figures, and a stalled run is reported as a stall
// with a failing exit code, never as a win.
#include "support/game_process.hpp"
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
    // The line goes through the shell, which does the redirection and splits `args` at spaces, so
    // a path in it must hold none.
    const std::string cmd = std::string(BLADEFLING_EXE) + " --campaign " + args + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    // system() gives a wait status, not the exit code itself, so the code has to be unpacked. The
    // -1 for an abnormal end matches neither the 0 nor the 1 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that can't be opened reads as an empty string, so the caller's checks on the content are
// what fail.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(Campaign, AShortCampaignReportsEveryLevelWithSaneFigures) {
    const testsupport::TempDir dir("bladefling-campaign");
    ASSERT_EQ(campaign("--seeds 2 --jobs 2 --last-level 12 --out " + dir.path().string()), 0);

    // With exceptions turned off, an empty or broken report becomes a discarded value, which the
    // next line turns into a plain test failure.
    auto runs = nlohmann::json::parse(slurp(dir / "campaign.json"), nullptr, false);
    ASSERT_FALSE(runs.is_discarded());
    EXPECT_TRUE(runs["ok"]);
    ASSERT_EQ(runs["seeds"].size(), 2u);
    for (const auto& seed : runs["seeds"]) {
        SCOPED_TRACE("seed " + seed["seed"].dump());
        EXPECT_EQ(seed["result"], "finished");
        // Winning level 12 stores the level after it, hence 13.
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
            // Compares with the entry value of the level listed before, so the levels have to be
            // listed in the order they were played.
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
        // Checked over the whole seed, not level by level: one laser granted in level 3 and fired
        // in level 4 would give level 4 one fired and none granted.
        for (const auto& [k, n] : fired) EXPECT_LE(n, granted[k]) << k;
        EXPECT_GT(granted["laser"] + granted["lightning"] + granted["slowTime"], 0);
        // Twelve different whole numbers with 1 the lowest and 12 the highest leave no room for a
        // gap.
        EXPECT_EQ(levels.size(), 12u);
        EXPECT_EQ(*levels.begin(), 1);
        EXPECT_EQ(*levels.rbegin(), 12);
        // Balances only if a seed starts with no gold and every gain and purchase is booked to
        // some level.
        EXPECT_EQ(earned - spent, seed["final"]["gold"].get<long long>()) << "the gold adds up";
        EXPECT_GT(seed["final"]["bladeDamage"].get<int>(), 0) << "the gold went into the blade";
    }
    // Two seeds of twelve levels each.
    EXPECT_EQ(runs["totals"]["levelsWon"], 24);

    const std::string md = slurp(dir / "campaign.md");
    EXPECT_NE(md.find("every seed finished"), std::string::npos);
    EXPECT_NE(md.find("| 10 "), std::string::npos) << "the boss of level 10 is among the hardest";
    for (const auto& seed : runs["seeds"]) {
        // The seed's row ends with the same blade damage as the JSON gives.
        const std::string row = "| " + seed["seed"].dump() + " | finished |";
        const std::size_t at = md.find(row);
        ASSERT_NE(at, std::string::npos) << row;
        // Cuts the row out up to its line break. Without one, find() gives npos and substr() stops
        // at the end of the text.
        const std::string line = md.substr(at, md.find('\n', at) - at);
        // The bar and space before the number make the whole cell match, so a damage of 5 is not
        // found in a cell of 15.
        EXPECT_TRUE(line.ends_with("| " + seed["final"]["bladeDamage"].dump() + " |")) << line;
    }
    const std::string svg = slurp(dir / "campaign.svg");
    // rfind() from position 0 can match only at the very start, so this asks whether the file
    // begins with the tag.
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
    // The space after the 1 keeps level 10 and above from matching.
    EXPECT_NE(seed["reason"].get<std::string>().find("level 1 "), std::string::npos) << seed["reason"];
    // The stall ends the seed, so the level it stalled in is the only one listed. This has to hold
    // before element 0 is read below.
    ASSERT_EQ(seed["levels"].size(), 1u);
    EXPECT_FALSE(seed["levels"][0]["won"]);
    EXPECT_EQ(runs["totals"]["levelsWon"], 0);

    const std::string md = slurp(dir / "campaign.md");
    EXPECT_NE(md.find("NOT every seed finished"), std::string::npos);
    EXPECT_NE(md.find("**stalled**"), std::string::npos);
    EXPECT_NE(md.find("| 1 (not won) |"), std::string::npos);
    EXPECT_NE(slurp(dir / "campaign.svg").find("stroke=\"#d00\""), std::string::npos) << "the unwon level is crossed";
}

TEST(Campaign, ManySeedsGetALegendEachAndTheLastProgressLineGivesTheTotals) {
    const testsupport::TempDir dir("bladefling-campaign");
    auto run = testsupport::runGame("--campaign --seeds 6 --jobs 6 --level-minutes 0.05 --out " + dir.path().string());
    ASSERT_EQ(run.status, 1) << run.err;
    // The last progress line (before the per-seed lines) says what came of them, not a time left.
    const std::size_t end = run.err.find("\nseed 1:");
    ASSERT_NE(end, std::string::npos) << run.err;
    // Takes what lies between the last carriage return or line feed before `end` and `end` itself.
    // With that break at 40 and `end` at 90, it starts at 41 and is 90 - 40 - 1 = 49 long. With no
    // earlier break, npos + 1 wraps to 0 and the piece starts at the beginning.
    const std::string last =
        run.err.substr(run.err.find_last_of("\r\n", end - 1) + 1, end - run.err.find_last_of("\r\n", end - 1) - 1);
    EXPECT_TRUE(last.ends_with(", done: 6 stalled")) << last;
    EXPECT_EQ(last.find("left"), std::string::npos) << last;

    const std::string svg = slurp(dir / "campaign.svg");
    // Reads the first such attribute at or after `from`, which must exist. The added 2 skips the
    // equals sign and the opening quote: for width="640" found at 5, the number starts at 5 + 5 +
    // 2 = 12.
    const auto number = [&](const std::string& attribute, std::size_t from) {
        const std::size_t at = svg.find(attribute + "=\"", from) + attribute.size() + 2;
        return std::stod(svg.substr(at, svg.find('"', at) - at));
    };
    const double width = number("width", 0), height = number("height", 0);
    std::set<std::pair<double, double>> places;
    for (int seed = 1; seed <= 6; ++seed) {
        // Each entry's text starts at x, y; all of it within the picture.
        const std::size_t text = svg.rfind("<text", svg.find(">seed " + std::to_string(seed) + ": stalled"));
        ASSERT_NE(text, std::string::npos) << seed;
        // `text` is the nearest opening tag before this seed's label, so the search from there
        // finds that entry's own x and y.
        const double x = number("x", text), y = number("y", text);
        // The position says nothing of how wide the text is, so 220 is allowed for it: an entry at
        // x = 400 needs a picture at least 620 wide.
        EXPECT_LE(x + 220, width) << "seed " << seed;
        EXPECT_LE(y, height) << "seed " << seed;
        places.insert({x, y});
    }
    // The set drops equal pairs, so six remain only if every entry differs in x or y; sharing a
    // row or a column is fine.
    EXPECT_EQ(places.size(), 6u) << "no two entries in one place";
}

}  // namespace
