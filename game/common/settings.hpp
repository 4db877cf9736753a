// Settings that are not scene content: the ad service's game identifier, the
// network clock's address, the studio's web pages and where progress is kept.
// Defaults live here; the settings file and the command line override them.
#pragma once

#include <string>

struct GameSettings {
    std::string adsGameId = "3457217";
    std::string timeEndpoint = "https://example.com/";
    std::string otherGameUrl = "https://play.google.com/store/apps/details?id=com.bladefling.skyhop";
    std::string instagramUrl = "https://www.instagram.com/bladefling.studio/";
    std::string twitterUrl = "https://twitter.com/bladeflingdev";
    std::string googlePlayUrl = "https://play.google.com/store/apps/dev?id=bladefling";
    std::string storePath;  // empty: the user's data folder

    // The settings the running game uses.
    static GameSettings& current();
};
