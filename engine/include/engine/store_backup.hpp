// For the game and content.
// A backup the player holds of the key-value store: every key with its type
// and value, as a small JSON text that the desktop keeps in a file and a
// browser can offer as a download. Reading one checks all of it before
// anything is replaced; restoring it replaces every key as one step.
// The settings' export and import controls call it.
#pragma once

#include <engine/store.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::backup {

using Entries = std::vector<std::pair<std::string, KeyValueStore::Value>>;

// {"game":"bladefling","format":1,"keys":[{"key":K,"type":"int"|"float"|"text","value":V},...]}
std::string write(const KeyValueStore& store);
// Nothing, with the reason in `why`, unless every part of `text` is what write() makes.
std::optional<Entries> read(std::string_view text, std::string& why);
void restore(KeyValueStore& store, const Entries& entries);

// Files in a folder: "progress-YYYY-MM-DD.json" named by the day (UTC), with
// "-2", "-3"... when that name is taken. The path written, or empty with the
// reason in `why`.
std::string exportTo(const KeyValueStore& store, const std::string& folder, std::string& why);
// The backups in `folder`, newest name first.
std::vector<std::string> list(const std::string& folder);
std::optional<Entries> readFile(const std::string& path, std::string& why);

}  // namespace engine::backup
