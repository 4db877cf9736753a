// The shared steps of the placement-content controllers: initialise the
// service, show the rewarded placement with a finish callback, and the log
// lines of a result that pays nothing.
#pragma once

#include <engine/ads.hpp>

#include <functional>
#include <string>

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace ads {
void initialise(engine::Engine& engine, const std::string& gameId);
// Shows `placement` if the service has content for it; `onResult` gets the result.
void show(engine::Engine& engine, const std::string& placement, const engine::Component& owner,
          std::function<void(engine::AdResult)> onResult);
// Logs a skipped or failed result; true when the result was finished.
bool finished(engine::Engine& engine, engine::AdResult result);
}  // namespace ads
