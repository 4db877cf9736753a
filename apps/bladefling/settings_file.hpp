// Reads the settings file over the defaults in code. The file is TOML of one
// shape: top-level `key = "text"` (or 'text') lines, blank lines and
// comments. The reader is our own and takes any bytes safely: a file it
// cannot read is one error in the log and changes nothing.
#pragma once

#include "common/GameSettings.hpp"

#include <engine/log.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// A settings file is a few lines; anything longer is refused unread.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// The settings file's usual place: $XDG_CONFIG_HOME/bladefling/settings.toml.
std::string defaultSettingsPath();
// The store's usual place: $XDG_DATA_HOME/bladefling/progress.db.
std::string defaultStorePath();
// Reads `text` over `settings`, all of it or (false, with `why`) none of it.
bool parseSettings(std::string_view text, GameSettings& settings, std::string& why);
// Where the window's size and place are kept: $XDG_STATE_HOME/bladefling/window.txt.
std::string defaultWindowPlacePath();
// Reads `path` over `settings`; a missing file changes nothing, a bad one is
// logged to `log` and changes nothing.
void readSettingsFile(const std::string& path, GameSettings& settings, engine::Log& log);
