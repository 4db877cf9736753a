#include "scenes.hpp"

#include <engine/engine.hpp>

int main() {
    engine::Engine engine;
    content::registerScenes(engine);
    engine.loadScene(1);
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60.0f);
    return 0;
}
