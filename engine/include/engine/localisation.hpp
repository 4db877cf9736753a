// For the game and content.
// The interface texts in the player's language. One service for the whole run
// (it survives scene loads); it reads "Languages/<name>.txt" from the game's
// data folder: one key=value line per text, blank lines and lines starting
// with # skipped, everything after the first = is the value (a "\n" in a value
// is a line break). Labels ask for their text by key when they start.
#pragma once

#include <engine/module.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct LocalisationOptions {
    // Holds Languages/; empty means the data folder the game was built with.
    std::string dataFolder;
    // Loaded when the service joins its engine.
    std::string defaultLanguage = "English";
};

class Localisation : public Module {
public:
    explicit Localisation(LocalisationOptions options = {});
    void installed() override;

    // Replaces the table with the named language. A name that is not a plain
    // name (empty, or holding a slash, backslash or dot) or a file that cannot
    // be read is refused with an error in the log, and the current table stays.
    bool load(std::string_view languageName);

    // The text of a key in the current language; nothing, with an error in the
    // log, when the language lacks it.
    std::optional<std::string> text(std::string_view key) const;
    bool has(std::string_view key) const;
    // Every key of the current language, sorted.
    std::vector<std::string> keys() const;

    const std::string& language() const { return language_; }
    // The language loaded when the service started (the one to use while the
    // player has chosen none).
    const std::string& defaultLanguage() const { return defaultLanguage_; }
    std::size_t size() const { return table_.size(); }
    const std::string& dataFolder() const { return dataFolder_; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::string dataFolder_;
    std::string defaultLanguage_;
    std::string language_;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> table_;
};

}  // namespace engine
