/*
 * Reads a language's texts from the data folder into a table and answers look-ups from it.
 * installed() loads the default language, and a later load() replaces table and name together. A
 * load that fails returns before touching either, so the previous language stays in use.
 */
#include <engine/engine.hpp>
#include <engine/localisation.hpp>
#include <engine/log.hpp>
#include <engine/text_file.hpp>

#include "services/language_file.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#ifndef BLADEFLING_DATA_DIR
// Used when the build defines no folder and the options leave theirs empty; being relative, it
// depends on the working directory.
#define BLADEFLING_DATA_DIR "data"
#endif

namespace engine {

namespace {
// A language is a few hundred lines of texts; a longer file is not one.
constexpr std::size_t kMaxLanguageFileBytes = 1024 * 1024;
}  // namespace

Localisation::Localisation(LocalisationOptions options)
    : dataFolder_(options.dataFolder.empty() ? std::string(BLADEFLING_DATA_DIR) : std::move(options.dataFolder)),
      defaultLanguage_(std::move(options.defaultLanguage)) {}

// Once on its engine, whose log hears what the first reading finds.
void Localisation::installed() { load(defaultLanguage_); }

bool Localisation::load(std::string_view languageName) {
    const std::string name(languageName);
    // Checked before the name goes into a path: "en" becomes Languages/en.txt, while "../en" is
    // refused for its dots and slash.
    if (!isPlainLanguageName(languageName)) {
        engine_->log().error("Localisation: '" + name + "' is not a language name; keeping " +
                             (language_.empty() ? std::string("no language") : language_));
        return false;
    }
    const std::string relative = "Languages/" + name + ".txt";
    engine::TextFile file = readTextFile(dataFolder_ + "/" + relative, kMaxLanguageFileBytes);
    if (!file.error.empty()) {
        engine_->log().error("Localisation: cannot read " + relative + (file.missing ? "" : ": " + file.error));
        return false;
    }
    const std::string& all = file.text;
    auto table = readLanguageFile(all, [&](int lineNumber) {
        engine_->log().warning("Localisation: " + relative + " line " + std::to_string(lineNumber) +
                               " is not key=value; skipped");
    });
    // Replaces the whole table, so a key only the previous language had does not linger.
    table_ = decltype(table_)(std::make_move_iterator(table.begin()), std::make_move_iterator(table.end()));
    language_ = name;
    return true;
}

// A miss is logged as an error; callers that have a fallback ask has() first, which logs nothing.
std::optional<std::string> Localisation::text(std::string_view key) const {
    auto it = table_.find(key);
    if (it == table_.end()) {
        engine_->log().error("Localisation: no text for key '" + std::string(key) + "' in " +
                             (language_.empty() ? std::string("no language") : language_));
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> Localisation::keys() const {
    std::vector<std::string> out;
    out.reserve(table_.size());
    for (auto& [key, value] : table_) out.push_back(key);
    // Sorted so that the result does not depend on the table's own order.
    std::sort(out.begin(), out.end());
    return out;
}

bool Localisation::has(std::string_view key) const { return table_.find(key) != table_.end(); }

}  // namespace engine
