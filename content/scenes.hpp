// Registers every scene of the game with the engine, by build index and name.
#pragma once

namespace engine {
class Engine;
}

namespace content {
void registerScenes(engine::Engine& engine);
}
