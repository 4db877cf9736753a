/*
 * Binds index 0 to the menu's build function and 1 to the play scene's.
 */
#include "scenes.hpp"

#include "game_scene.hpp"

#include <engine/engine.hpp>

namespace content {

void registerScenes(engine::Engine& engine) {
    engine.registerScene(0, "Menu", buildMenuScene);
    engine.registerScene(1, "Game", buildGameScene);
}

}  // namespace content
