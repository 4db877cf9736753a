// The play scene: the field, the hero, the managers, the HUD and the panels.
#pragma once

namespace engine {
class Engine;
}

namespace content {
void buildGameScene(engine::Engine& e);
void buildMenuScene(engine::Engine& e);
}  // namespace content
