/*
 * Initialises the ad service, then leaves a routine to wait for the banner and show it. Without an
 * ad service start-up ends early and no routine runs.
 */
#include "ads/adManagerV2.hpp"

#include "common/GameSettings.hpp"

#include <engine/ads.hpp>
#include <engine/engine.hpp>

// Unless the scene gave one, the game identifier is the one in the settings.
void adManagerV2::onCreate() {
    if (androidStoreID.empty()) androidStoreID = GameSettings::current(engine()).adsGameId;
}

void adManagerV2::onStart() {
    auto* service = engine().module<engine::AdService>();
    if (!service) return;
    service->initialise(androidStoreID, false);
    service->setBannerPosition(engine::BannerPosition::BottomCenter);
    startRoutine(Banner());
}

engine::Routine adManagerV2::Banner() {
    // Looked up once and kept across the waits; a banner that is ready at once is shown without
    // any wait.
    auto* service = engine().module<engine::AdService>();
    while (service && !service->isReady(BannerId)) co_await engine::waitSeconds(1.0f);
    if (service) service->showBanner(BannerId);
}

void adManagerV2::hideBenner() {
    if (auto* service = engine().module<engine::AdService>()) service->hideBanner();
}
