#include <engine/app.hpp>
#include <engine/audio.hpp>
#include <engine/engine.hpp>
#include <engine/platform.hpp>
#include <engine/vibration.hpp>

namespace engine {

void installModules(Engine& engine, const PlatformOptions& options) {
    engine.setStore(options.storePath.empty() ? KeyValueStore::inMemory() : KeyValueStore::openFile(options.storePath));

    const bool window = !options.headless;
    engine.addModule(std::make_unique<AudioSystem>(AudioOptions{.openDevice = window || options.audioDeviceWhenHeadless}));
    engine.addModule(std::make_unique<Http>(options.http));
    engine.addModule(std::make_unique<LocalAdProvider>(options.ads));
    engine.addModule(std::make_unique<Vibration>(VibrationOptions{.shakeCamera = window}));
    engine.addModule(std::make_unique<Application>(ApplicationOptions{.launchBrowser = window}));
    engine.addModule(std::make_unique<Localisation>(options.localisation));
}

}  // namespace engine
