/*
 * Drives a rewarded video through the ad service's listener interface. Start-up registers this
 * object, wires the button and starts a routine that keeps the button in step with the service. A
 * click only asks for the video; the outcome arrives later in adFinished, which pays the reward.
 * The service is looked up afresh at each use, and without one clicks do nothing.
 */
#include "ads/adManager.hpp"

#include "common/GameSettings.hpp"
#include "level/levelManager.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

// Unless the scene gave one, the game identifier is the one in the settings.
void adManager::onCreate() {
    if (androidStoreID.empty()) androidStoreID = GameSettings::current(engine()).adsGameId;
}

void adManager::onStart() {
    lvlManager = engine().findFirst<levelManager>();
    if (auto* service = engine().module<engine::AdService>()) {
        // Listening starts before initialise, so a report made during initialisation already
        // reaches this object.
        service->addListener(*this);
        service->initialise(androidStoreID, false);
    }
    if (rewardedAdButton) rewardedAdButton->addClickHandler([this] { reardedButtonEvent(); });
    startRoutine(rewatdedButtonShowTimer());
}

engine::Routine adManager::rewatdedButtonShowTimer() {
    // For as long as the controller lives: the routine ends with its object.
    for (;;) {
        // The wait comes first, so the button keeps the state the scene gave it for about a
        // second.
        co_await engine::waitSeconds(1.0f);
        auto* service = engine().module<engine::AdService>();
        if (rewardedAdButton) rewardedAdButton->interactable = service && service->isReady(RewrdedID);
    }
}

void adManager::reardedButtonEvent() {
    if (auto* service = engine().module<engine::AdService>()) service->show(RewrdedID);
}

void adManager::adReady(const std::string&) {
    auto* service = engine().module<engine::AdService>();
    // The reported placement is ignored; the log line depends on this object's own placement being
    // ready.
    if (service && service->isReady(RewrdedID)) engine().log().message("rekklam hazir");
}

void adManager::adError(const std::string& message) { engine().log().message("hata" + message); }

void adManager::adStarted(const std::string& placement) { engine().log().message("rekklam basladi:" + placement); }

void adManager::adFinished(const std::string& placement, engine::AdResult result) {
    switch (result) {
        case engine::AdResult::Failed: engine().log().message("gosterim hatasi" + placement); break;
        case engine::AdResult::Skipped: engine().log().message("reklam erken kapandi"); break;
        case engine::AdResult::Finished:
            // Whatever the placement: every finished video reported here pays.
            if (lvlManager) lvlManager->rewardCollect();
            engine().log().message("reklam bitti odul");
            break;
    }
}
