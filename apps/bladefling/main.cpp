// bladefling: the desktop game, and its headless form for tests, bots and
// automation. See README.md for the command line.
#include "autoplay.hpp"
#include "boot_hooks.hpp"
#include "campaign.hpp"
#include "settings_file.hpp"

#include <engine/engine.hpp>
#include <engine/launch.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {
// Builds with sanitizers tear everything down as usual, so that their leak
// and lifetime checks still see the whole game's end.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kQuickExit = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool kQuickExit = false;
#else
constexpr bool kQuickExit = true;
#endif
#else
constexpr bool kQuickExit = true;
#endif
}  // namespace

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
    const int status = booted.run->playToEnd();
    if (kQuickExit) {
        // The game is not torn down piece by piece: its window, GL driver,
        // audio device, workers and scene go with the process at once.
        booted.run->closeForExit();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
