/*
 * Follows the same path as adsRewarded: click, ShowAd, callback, HandleShowResult. Nothing here
 * carries a factor of five; the payout is the same rewardCollect call.
 */
#include "ads/adsRewarded5x.hpp"

#include "ads/rewardedVideo.hpp"
#include "common/GameSettings.hpp"
#include "level/levelManager.hpp"

#include <engine/engine.hpp>

// Unless the scene gave one, the game identifier is the one in the settings.
void adsRewarded5x::onCreate() {
    if (androidStoreID.empty()) androidStoreID = GameSettings::current(engine()).adsGameId;
}

void adsRewarded5x::onStart() {
    ads::initialise(engine(), androidStoreID);
    lvlManager = engine().findFirst<levelManager>();
    // With no button set the handler is left out, and ShowAd runs only if called from elsewhere.
    if (adButtonFiveXX) adButtonFiveXX->addClickHandler([this] { ShowAd(); });
}

void adsRewarded5x::ShowAd() {
    ads::show(engine(), RewrdedID, *this, [this](engine::AdResult r) { HandleShowResult(r); });
}

void adsRewarded5x::HandleShowResult(engine::AdResult result) {
    if (ads::finished(engine(), result) && lvlManager) lvlManager->rewardCollect();
}
