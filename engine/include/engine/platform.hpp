// Puts the engine's modules in place for one way of running: the desktop
// window with sound, or headless (tests, bots, automation) with null backends.
#pragma once

#include <engine/http.hpp>
#include <engine/local_ads.hpp>
#include <engine/localisation.hpp>

#include <string>

namespace engine {

struct PlatformOptions {
    bool headless = true;
    // Empty: the store lives in memory.
    std::string storePath;
    int windowWidth = 540;
    int windowHeight = 960;

    // Services. Sound is heard in the window only, unless a test asks for the
    // device headless (OpenAL Soft's wave-file output).
    bool audioDeviceWhenHeadless = false;
    HttpOptions http{};
    AdOptions ads{};
    LocalisationOptions localisation{};
};

void installModules(Engine& engine, const PlatformOptions& options);

}  // namespace engine
