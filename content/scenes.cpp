#include "scenes.hpp"

#include "display.hpp"
#include "game_scene.hpp"

#include <engine/engine.hpp>

namespace content {

void registerScenes(engine::Engine& engine) {
    // Each scene at the player's text size and contrast, as built.
    engine.registerScene(0, "Menu", [](engine::Engine& e) {
        buildMenuScene(e);
        display::apply(e, true);
    });
    engine.registerScene(1, "Game", [](engine::Engine& e) {
        buildGameScene(e);
        display::apply(e, true);
    });
}

}  // namespace content
