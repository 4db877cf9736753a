// Reads the settings file (TOML) over the defaults in code.
#pragma once

#include "common/GameSettings.hpp"

#include <engine/log.hpp>

#include <string>

// The settings file's usual place: $XDG_CONFIG_HOME/bladefling/settings.toml.
std::string defaultSettingsPath();
// The store's usual place: $XDG_DATA_HOME/bladefling/progress.db.
std::string defaultStorePath();
// Reads `path` over `settings`; a missing file changes nothing, a bad one is
// logged to `log` and changes nothing.
void readSettingsFile(const std::string& path, GameSettings& settings, engine::Log& log);
