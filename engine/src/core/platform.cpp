#include "ui/animation_module.hpp"
#include "ui/ui_module.hpp"

#include <engine/engine.hpp>
#include <engine/platform.hpp>
#include <engine/window.hpp>

namespace engine {

void installModules(Engine& engine, const PlatformOptions& options) {
    engine.setStore(options.storePath.empty() ? KeyValueStore::inMemory() : KeyValueStore::openFile(options.storePath));
    engine.addModule(std::make_unique<UiModule>());
    engine.addModule(std::make_unique<AnimationModule>());
    if (!options.headless) {
        WindowOptions w;
        w.width = options.windowWidth;
        w.height = options.windowHeight;
        w.title = options.windowTitle;
        w.visible = options.windowVisible;
        w.vsync = options.vsync;
        w.samples = options.samples;
        openWindow(engine, w);
    }
}

}  // namespace engine
