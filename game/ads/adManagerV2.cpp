#include "ads/adManagerV2.hpp"

#include "common/settings.hpp"

#include <engine/ads.hpp>
#include <engine/engine.hpp>

adManagerV2::adManagerV2() : androidStoreID(GameSettings::current().adsGameId) {}

void adManagerV2::onStart() {
    auto* service = engine().module<engine::AdService>();
    if (!service) return;
    service->initialise(androidStoreID, false);
    service->setBannerPosition(engine::BannerPosition::BottomCenter);
    startRoutine(Banner());
}

engine::Routine adManagerV2::Banner() {
    auto* service = engine().module<engine::AdService>();
    while (service && !service->isReady(BannerId)) co_await engine::waitSeconds(1.0f);
    if (service) service->showBanner(BannerId);
}

void adManagerV2::hideBenner() {
    if (auto* service = engine().module<engine::AdService>()) service->hideBanner();
}
