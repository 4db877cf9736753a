/*
 * Start-up initialises the ads, finds the level manager and wires the button. A click then runs
 * ShowAd, and its callback brings the result to HandleShowResult, which decides whether to pay.
 */
#include "ads/adsRewarded.hpp"

#include "ads/rewardedVideo.hpp"
#include "common/GameSettings.hpp"
#include "level/levelManager.hpp"

#include <engine/engine.hpp>

// Unless the scene gave one, the game identifier is the one in the settings.
void adsRewarded::onCreate() {
    if (androidStoreID.empty()) androidStoreID = GameSettings::current(engine()).adsGameId;
}

void adsRewarded::onStart() {
    ads::initialise(engine(), androidStoreID);
    lvlManager = engine().findFirst<levelManager>();
    if (adButton) adButton->addClickHandler([this] { ShowAd(); });
}

void adsRewarded::ShowAd() {
    ads::show(engine(), RewrdedID, *this, [this](engine::AdResult r) { HandleShowResult(r); });
}

void adsRewarded::HandleShowResult(engine::AdResult result) {
    // The order matters for the log: finished reports a bad result even when no level manager was
    // found.
    if (ads::finished(engine(), result) && lvlManager) lvlManager->rewardCollect();
}
