#include "scenes.hpp"

#include <engine/engine.hpp>

namespace content {

void registerScenes(engine::Engine& engine) {
    engine.registerScene(0, "Menu", [](engine::Engine& e) { e.createObject("Menu"); });
    engine.registerScene(1, "Game", [](engine::Engine& e) { e.createObject("Game"); });
}

}  // namespace content
