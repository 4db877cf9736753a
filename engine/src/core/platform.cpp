/*
 * Assembles an engine: gives it a key-value store, then adds its modules in a fixed order, and
 * last opens a window unless the run is headless. One flag, the opposite of `headless`, decides
 * not just the window but also whether camera shake and browser launching are on.
 */
#include "services/ad_presentation.hpp"
#include "ui/animation_module.hpp"
#include "ui/ui_module.hpp"

#include <engine/app.hpp>
#include <engine/audio.hpp>
#include <engine/engine.hpp>
#include <engine/physics_world.hpp>
#include <engine/platform.hpp>
#include <engine/vibration.hpp>
#include <engine/window.hpp>

namespace engine {

void installModules(Engine& engine, const PlatformOptions& options) {
    // Without a path the store lives in memory, so its values do not outlast the run.
    engine.setStore(options.storePath.empty() ? KeyValueStore::inMemory() : KeyValueStore::openFile(options.storePath));

    const bool window = !options.headless;
    engine.addModule(std::make_unique<PhysicsWorld>());
    engine.addModule(std::make_unique<UiModule>());
    engine.addModule(std::make_unique<AnimationModule>());
    // A headless run opens the sound device only when `audioDeviceWhenHeadless` asks for it; with
    // a window that option makes no difference.
    engine.addModule(std::make_unique<AudioSystem>(AudioOptions{.openDevice = window || options.audioDeviceWhenHeadless}));
    engine.addModule(std::make_unique<Http>(options.http));
    engine.addModule(std::make_unique<LocalAdProvider>(options.ads));
    // After the provider: it shows what the provider's countdown has reached this frame.
    engine.addModule(std::make_unique<AdPresentation>());
    engine.addModule(std::make_unique<Vibration>(VibrationOptions{.shakeCamera = window}));
    engine.addModule(std::make_unique<Application>(ApplicationOptions{.launchBrowser = window}));
    engine.addModule(std::make_unique<Localisation>(options.localisation));
    if (window) {
        WindowOptions w;
        w.width = options.windowWidth;
        w.height = options.windowHeight;
        w.title = options.windowTitle;
        w.visible = options.windowVisible;
        w.vsync = options.vsync;
        w.samples = options.samples;
        w.placeFile = options.windowPlaceFile;
        openWindow(engine, w);
    }
}

}  // namespace engine
