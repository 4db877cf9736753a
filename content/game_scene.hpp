// The two scenes' builders: the play scene (the field, the hero, the managers,
// the HUD and the panels) and the main menu (its hero, its controllers and
// its panels). Each is the wiring of the builders of its parts.
#pragma once

namespace engine {
class Engine;
}

namespace content {
void buildGameScene(engine::Engine& e);
void buildMenuScene(engine::Engine& e);
}  // namespace content
