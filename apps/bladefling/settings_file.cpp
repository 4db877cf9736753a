#include "settings_file.hpp"

#include <engine/log.hpp>

#include <toml++/toml.h>

#include <cstdlib>
#include <filesystem>

namespace {
std::string homeDir(const char* xdgVar, const char* fallback) {
    if (const char* xdg = std::getenv(xdgVar); xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallback;
}
}  // namespace

std::string defaultSettingsPath() { return homeDir("XDG_CONFIG_HOME", ".config") + "/bladefling/settings.toml"; }
std::string defaultStorePath() { return homeDir("XDG_DATA_HOME", ".local/share") + "/bladefling/progress.db"; }

void readSettingsFile(const std::string& path, GameSettings& settings, engine::Log& log) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    try {
        toml::table table = toml::parse_file(path);
        auto text = [&](const char* key, std::string& into) {
            if (auto v = table[key].value<std::string>()) into = *v;
        };
        text("ads_game_id", settings.adsGameId);
        text("time_endpoint", settings.timeEndpoint);
        text("other_game_url", settings.otherGameUrl);
        text("instagram_url", settings.instagramUrl);
        text("twitter_url", settings.twitterUrl);
        text("google_play_url", settings.googlePlayUrl);
        text("store_path", settings.storePath);
    } catch (const toml::parse_error& e) {
        log.error(std::string("settings: cannot read ") + path + ": " + std::string(e.description()));
    }
}
