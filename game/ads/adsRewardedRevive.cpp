#include "ads/adsRewardedRevive.hpp"

#include "ads/rewardedVideo.hpp"
#include "common/GameSettings.hpp"
#include "level/playerLife.hpp"

#include <engine/engine.hpp>

// Unless the scene gave one, the game identifier is the one in the settings.
void adsRewardedRevive::onCreate() {
    if (androidStoreID.empty()) androidStoreID = GameSettings::current(engine()).adsGameId;
}

void adsRewardedRevive::onStart() {
    ads::initialise(engine(), androidStoreID);
    pLife = engine().findFirst<playerLife>();
    if (riveveButton) {
        riveveButton->addClickHandler([this] { ShowAd(); });
        // The countdown stands still while the video plays.
        riveveButton->addClickHandler([this] {
            if (pLife) pLife->stop();
        });
    }
}

void adsRewardedRevive::ShowAd() {
    ads::show(engine(), RewrdedID, *this, [this](engine::AdResult r) { HandleShowResult(r); });
}

void adsRewardedRevive::HandleShowResult(engine::AdResult result) {
    if (ads::finished(engine(), result) && pLife) pLife->reviveButton();
}
