// Puts the engine's modules in place for one way of running: the desktop
// window with sound, or headless (tests, bots, automation) with null backends.
// The interface and animation modules are installed in both; the window and
// its GL renderer only when not headless (Window::of() finds the window; it
// is null when none could be opened).
#pragma once

#include <engine/http.hpp>
#include <engine/local_ads.hpp>
#include <engine/localisation.hpp>

#include <functional>
#include <optional>
#include <string>

namespace engine {

struct PlatformOptions {
    bool headless = true;
    // Empty: the store lives in memory.
    std::string storePath;
    // A store file that does not exist yet is made only when the front end
    // calls KeyValueStore::makeHeldFile (a page, once its first frame is
    // drawn): a first start does not wait for SQLite before it shows.
    bool holdNewStoreFile = false;
    int windowWidth = 540;
    int windowHeight = 960;

    // Desktop window only (see window.hpp).
    std::string windowTitle = "bladefling";
    bool windowVisible = true;
    bool vsync = true;
    int samples = 4;                  // multisampling of the scene, 0 = none
    bool adaptiveResolution = false;  // see WindowOptions
    std::string windowPlaceFile;      // the window's size and place between runs (window.hpp)

    // Services. Sound is heard in the window only, unless a test asks for the
    // device headless (OpenAL Soft's wave-file output).
    bool audioDeviceWhenHeadless = false;
    // Vibration shakes the camera in the window only, unless this says
    // otherwise (a replay does what its recording did).
    std::optional<bool> shakeCamera{};
    // The device's vibrator (a phone's browser), told every vibration asked for.
    std::function<void(int milliseconds)> vibrationDevice{};
    HttpOptions http{};
    AdOptions ads{};
    LocalisationOptions localisation{};
};

void installModules(Engine& engine, const PlatformOptions& options);
// installModules a part at a time, in this order: the store, the modules,
// the window with its GL context, its renderer (none headless; see
// startWindow). The boot runs them as steps of their own.
enum class InstallPart { Store, Modules, Window, Renderer };
void installModules(Engine& engine, const PlatformOptions& options, InstallPart part);

}  // namespace engine
