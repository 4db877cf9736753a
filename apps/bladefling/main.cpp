// bladefling: the desktop game, and its headless form for tests, bots and
// automation. See README.md for the command line.
#include "autoplay.hpp"
#include "boot_hooks.hpp"
#include "campaign.hpp"
#include "settings_file.hpp"

#include <engine/engine.hpp>
#include <engine/launch.hpp>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (campaign::requested(argc, argv)) return campaign::run(argc, argv);
    engine::LaunchParse parsed = engine::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.launch) {
        (parsed.status == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.status;
    }
    engine::BootHooks hooks = bot::withAutoplay(
        content::bootHooks([](engine::Engine& e, const engine::Launch& launch, engine::LaunchSettings& where) {
            GameSettings settings;
            readSettingsFile(launch.settings.empty() ? defaultSettingsPath() : launch.settings, settings, e.log());
            where.defaultStorePath = defaultStorePath();
            where.windowPlaceFile = defaultWindowPlacePath();
            return settings;
        }));
    engine::BootResult booted = engine::boot(*parsed.launch, hooks);
    if (!booted.run) return std::cerr << booted.message, booted.status;
    return booted.run->playToEnd();
}
