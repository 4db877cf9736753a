// The state dump: one JSON object with the scene, the frame counts, the fields
// of the first behaviour of every class the scene holds, the store, the live
// objects by tag and the last lines of the debug log.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

nlohmann::ordered_json dumpState(const engine::Engine& engine);
