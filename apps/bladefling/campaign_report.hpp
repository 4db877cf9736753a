// The campaign's report, drawn from the gathered runs: the summary
// (campaign.json), a chart a designer reads at a glance (campaign.svg, written
// as text) and the hardest levels with what makes them hard (campaign.md).
//
// The gathered runs are one object: "lastLevel", "limits" and "seeds", each
// seed with its summary (campaign_seed.hpp) plus "wallSeconds" and "levels",
// the per-level records: level, won, seconds (game seconds from the first
// start to the win), attempts, gameOvers, revives, rewardVideos, bonusStar,
// bossHp, goldEarned, goldSpent (by upgrade, "other", "total"), bought,
// entry (gold and upgrades when the level first started) and powerUps
// (granted and fired, by kind).
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace campaign {

// Adds "ok" and "totals" (per seed and over all seeds) to the gathered runs.
void addTotals(nlohmann::ordered_json& runs);
std::string chartSvg(const nlohmann::ordered_json& runs);
std::string reportMarkdown(const nlohmann::ordered_json& runs);

// What a level's row asks of the player, in words: its counts, the hit points
// to cut, the spawn interval, the descent rate and the damage at the line.
std::string describeLevel(int level);

}  // namespace campaign
