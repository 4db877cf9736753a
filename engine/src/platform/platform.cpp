// installModules: every module the game calls on, in the order the frame
// calls them, with the window on top unless headless.
#include "audio/audio_system.hpp"
#include "services/ad_presentation.hpp"
#include "services/store_notice.hpp"
#include "ui/animation_module.hpp"
#include "ui/key_module.hpp"
#include "ui/ui_module.hpp"

#include <engine/app.hpp>
#include <engine/audio.hpp>
#include <engine/engine.hpp>
#include <engine/physics_world.hpp>
#include <engine/platform.hpp>
#include <engine/update_notice.hpp>
#include <engine/vibration.hpp>
#include <engine/window.hpp>

namespace engine {

namespace {
// A page's audio cannot play before the player's first gesture: its device
// is opened then.
#if defined(__EMSCRIPTEN__)
constexpr bool kPage = true;
#else
constexpr bool kPage = false;
#endif
}  // namespace

void installModules(Engine& engine, const PlatformOptions& options) {
    installModules(engine, options, InstallPart::Store);
    installModules(engine, options, InstallPart::Modules);
    installModules(engine, options, InstallPart::Window);
    installModules(engine, options, InstallPart::Renderer);
}

void installModules(Engine& engine, const PlatformOptions& options, InstallPart part) {
    const bool window = !options.headless;
    if (part == InstallPart::Store) {
        if (options.storePath.empty())
            engine.setStore(KeyValueStore::inMemory());
        else if (options.holdNewStoreFile)
            engine.setStore(KeyValueStore::openFileWhenWritten(options.storePath, engine.log()));
        else
            engine.setStore(KeyValueStore::openFile(options.storePath, engine.log()));
        return;
    }

    // The order of installation is the order in which the frame calls the
    // modules at each of its points, so it is fixed here, once:
    // - the physics world first: the one module with a physics step, and the
    //   picker of the object under a press that the interface did not take;
    // - the interface: offered every press, over the world;
    // - then the modules' updates, in this order: the animators (flags set
    //   anywhere earlier in the frame, their events call game code); audio
    //   (the voices started so far this frame); HTTP (worker failures to the
    //   log); the ad provider (its countdown, then the game's callbacks); the
    //   ad presentation after it, showing what the countdown has reached this
    //   frame; vibration after everything that may vibrate; the application
    //   (reaps the browsers it started); localisation (nothing per frame);
    //   the store's notice, in the language localisation has loaded;
    // - the window and its renderer last, drawing after the frame when every
    //   module has had its say. A bot a front end adds comes after them all:
    //   it looks at the frame as everything else has left it.
    if (part == InstallPart::Modules) {
        engine.addModule(std::make_unique<PhysicsWorld>());
        engine.addModule(std::make_unique<UiModule>());
        engine.addModule(std::make_unique<KeyModule>());
        engine.addModule(std::make_unique<AnimationModule>());
        engine.addModule(
            std::make_unique<AudioSystem>(AudioOptions{.openDevice = window || options.audioDeviceWhenHeadless,
                                                       .openAfterFirstFrame = window,
                                                       .openAtGesture = window && kPage}));
        engine.addModule(std::make_unique<Http>(options.http));
        engine.addModule(std::make_unique<LocalAdProvider>(options.ads));
        engine.addModule(std::make_unique<AdPresentation>());
        engine.addModule(std::make_unique<Vibration>(
            VibrationOptions{.shakeCamera = options.shakeCamera.value_or(window), .device = options.vibrationDevice}));
        engine.addModule(std::make_unique<Application>(ApplicationOptions{.launchBrowser = window}));
        engine.addModule(std::make_unique<Localisation>(options.localisation));
        engine.addModule(std::make_unique<StoreNotice>());
        engine.addModule(std::make_unique<UpdateNotice>());
        return;
    }
    if (!window) return;
    if (part == InstallPart::Renderer) {
        finishWindow(engine);
        return;
    }
    WindowOptions w;
    w.width = options.windowWidth;
    w.height = options.windowHeight;
    w.title = options.windowTitle;
    w.visible = options.windowVisible;
    w.vsync = options.vsync;
    w.samples = options.samples;
    w.adaptiveResolution = options.adaptiveResolution;
    w.placeFile = options.windowPlaceFile;
    startWindow(engine, w);
}

}  // namespace engine
