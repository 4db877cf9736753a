// One seed of the campaign: a fresh store held in memory, the bot, the menu
// first, played headless until the last level is won, a level stalls, an
// error line is logged or the game-time budget is spent. Each level's record
// is handed out as soon as the level is over (the next one has started, or the
// run ended), so a caller that loses the run part way still has what came before.
// Called by the campaign's worker processes (campaign.cpp).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

namespace campaign {

struct SeedLimits {
    int lastLevel = 170;          // done once this level is won; at 170 the end panel must show too
    double levelSeconds = 7200;   // game seconds a level may take before the run counts as stalled
    double totalSeconds = 86400;  // game seconds the whole run may take
};

struct SeedEvents {
    // A level's record (see campaign_report.hpp for its fields).
    std::function<void(const nlohmann::ordered_json&)> levelDone;
    // Now and then: the level being played and the game clock.
    std::function<void(int level, double gameSeconds)> progress;
};

// Plays one seed to its end. The summary holds "seed", "result" (finished,
// stalled, error or timeout), "reason", "gameSeconds", "frames", "videos" and
// "endPanel"; the levels themselves go out through `levelDone`.
nlohmann::ordered_json playSeed(std::uint64_t seed, const SeedLimits& limits, const SeedEvents& events);

}  // namespace campaign
