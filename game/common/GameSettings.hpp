// Settings that are not scene content: the ad service's game identifier, the
// network clock's address, the studio's web pages and where progress is kept.
// Defaults live here; the settings file and the command line override them.
// The front end installs them on its engine before the first scene; the game
// reads them through the engine it runs on.
#pragma once

#include <string>

namespace engine {
class Engine;
}

struct GameSettings {
    std::string adsGameId = "3457217";
    std::string timeEndpoint = "https://example.com/";
    std::string otherGameUrl = "https://play.google.com/store/apps/details?id=com.bladefling.skyhop";
    std::string instagramUrl = "https://www.instagram.com/bladefling.studio/";
    std::string twitterUrl = "https://twitter.com/bladeflingdev";
    std::string googlePlayUrl = "https://play.google.com/store/apps/dev?id=bladefling";
    std::string storePath;  // empty: the user's data folder

    // The settings the game on `engine` runs with: those installed on it, or
    // the defaults when none are.
    static const GameSettings& current(const engine::Engine& engine);
    // Makes `settings` the engine's (replacing any installed before).
    static void install(engine::Engine& engine, GameSettings settings);
};
