#include "ads/adsRewarded5x.hpp"

#include "ads/rewardedVideo.hpp"
#include "common/settings.hpp"
#include "level/levelManager.hpp"

#include <engine/engine.hpp>

adsRewarded5x::adsRewarded5x() : androidStoreID(GameSettings::current().adsGameId) {}

void adsRewarded5x::onStart() {
    ads::initialise(engine(), androidStoreID);
    lvlManager = engine().findFirst<levelManager>();
    if (adButtonFiveXX) adButtonFiveXX->addClickHandler([this] { ShowAd(); });
}

void adsRewarded5x::ShowAd() {
    ads::show(engine(), RewrdedID, *this, [this](engine::AdResult r) { HandleShowResult(r); });
}

void adsRewarded5x::HandleShowResult(engine::AdResult result) {
    if (ads::finished(result) && lvlManager) lvlManager->rewardCollect();
}
