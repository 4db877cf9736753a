#include "ads/adsRewarded.hpp"

#include "ads/rewardedVideo.hpp"
#include "common/settings.hpp"
#include "level/levelManager.hpp"

#include <engine/engine.hpp>

adsRewarded::adsRewarded() : androidStoreID(GameSettings::current().adsGameId) {}

void adsRewarded::onStart() {
    ads::initialise(engine(), androidStoreID);
    lvlManager = engine().findFirst<levelManager>();
    if (adButton) adButton->addClickHandler([this] { ShowAd(); });
}

void adsRewarded::ShowAd() {
    ads::show(engine(), RewrdedID, *this, [this](engine::AdResult r) { HandleShowResult(r); });
}

void adsRewarded::HandleShowResult(engine::AdResult result) {
    if (ads::finished(result) && lvlManager) lvlManager->rewardCollect();
}
