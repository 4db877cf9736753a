#include "ads/adsChest.hpp"

#include "ads/rewardedVideo.hpp"
#include "common/settings.hpp"
#include "economy/DailyReworde.hpp"

#include <engine/engine.hpp>

adsChest::adsChest() : androidStoreID(GameSettings::current().adsGameId) {}

void adsChest::onStart() {
    ads::initialise(engine(), androidStoreID);
    reworde = engine().findFirst<DailyReworde>();
    if (riveveButton) riveveButton->addClickHandler([this] { ShowAd(); });
}

void adsChest::ShowAd() {
    ads::show(engine(), RewrdedID, *this, [this](engine::AdResult r) { HandleShowResult(r); });
}

void adsChest::HandleShowResult(engine::AdResult result) {
    if (ads::finished(result) && reworde) reworde->GetRewardedGold();
}
