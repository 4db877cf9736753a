/*
 * Reaches the ad service through the engine's AdPlacements module, and without that module
 * initialise and show do nothing, while finished needs only the result and the log.
 */
#include "ads/rewardedVideo.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

namespace ads {

void initialise(engine::Engine& engine, const std::string& gameId) {
    if (auto* service = engine.module<engine::AdPlacements>()) service->initialise(gameId, false);
}

void show(engine::Engine& engine, const std::string& placement, const engine::Component& owner,
          std::function<void(engine::AdResult)> onResult) {
    auto* service = engine.module<engine::AdPlacements>();
    // Here, as when the placement has no content, onResult is dropped uncalled, so the caller
    // hears nothing.
    if (!service) return;
    if (auto content = service->content(placement)) content->show(std::move(onResult), &owner);
}

bool finished(engine::Engine& engine, engine::AdResult result) {
    switch (result) {
        case engine::AdResult::Failed: engine.log().error("Video failed to show"); return false;
        case engine::AdResult::Skipped:
            engine.log().warning("The player skipped the video - DO NOT REWARD!");
            return false;
        case engine::AdResult::Finished: return true;
    }
    // A value outside the three cases pays nothing.
    return false;
}

}  // namespace ads
