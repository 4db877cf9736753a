/*
 * Links a button to the chest's payout: a click runs ShowAd, whose callback passes the result to
 * HandleShowResult, and that pays through the DailyReworde found at start-up.
 */
#include "ads/adsChest.hpp"

#include "ads/rewardedVideo.hpp"
#include "common/GameSettings.hpp"
#include "economy/DailyReworde.hpp"

#include <engine/engine.hpp>

// Unless the scene gave one, the game identifier is the one in the settings.
void adsChest::onCreate() {
    if (androidStoreID.empty()) androidStoreID = GameSettings::current(engine()).adsGameId;
}

void adsChest::onStart() {
    ads::initialise(engine(), androidStoreID);
    reworde = engine().findFirst<DailyReworde>();
    if (riveveButton) riveveButton->addClickHandler([this] { ShowAd(); });
}

void adsChest::ShowAd() {
    ads::show(engine(), RewrdedID, *this, [this](engine::AdResult r) { HandleShowResult(r); });
}

void adsChest::HandleShowResult(engine::AdResult result) {
    // finished is called first, so a failed or skipped video is logged even without a chest.
    if (ads::finished(engine(), result) && reworde) reworde->GetRewardedGold();
}
