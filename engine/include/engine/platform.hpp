// Puts the engine's modules in place for one way of running: the desktop
// window with sound, or headless (tests, bots, automation) with null backends.
#pragma once

#include <string>

namespace engine {

class Engine;

struct PlatformOptions {
    bool headless = true;
    // Empty: the store lives in memory.
    std::string storePath;
    int windowWidth = 540;
    int windowHeight = 960;
};

void installModules(Engine& engine, const PlatformOptions& options);

}  // namespace engine
