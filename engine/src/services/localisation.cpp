#include <engine/localisation.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>

#include "services/text_helpers.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#ifndef BLADEFLING_DATA_DIR
#define BLADEFLING_DATA_DIR "data"
#endif

namespace engine {

namespace {

// Blanks, tabs and the CR of a file saved with CRLF line ends.
bool lineSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
std::string_view trim(std::string_view s) { return detail::trim(s, lineSpace); }

// The name becomes part of a file path: only a plain file name may reach it.
bool plainName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\.") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

Localisation::Localisation(LocalisationOptions options)
    : dataFolder_(options.dataFolder.empty() ? std::string(BLADEFLING_DATA_DIR) : std::move(options.dataFolder)),
      defaultLanguage_(std::move(options.defaultLanguage)) {}

// Once on its engine, whose log hears what the first reading finds.
void Localisation::installed() { load(defaultLanguage_); }

bool Localisation::load(std::string_view languageName) {
    const std::string name(languageName);
    if (!plainName(languageName)) {
        engine_->log().error("Localisation: '" + name + "' is not a language name; keeping " +
                   (language_.empty() ? std::string("no language") : language_));
        return false;
    }
    const std::string relative = "Languages/" + name + ".txt";
    std::ifstream file(dataFolder_ + "/" + relative, std::ios::binary);
    if (!file) {
        engine_->log().error("Localisation: cannot read " + relative);
        return false;
    }
    std::stringstream contents;
    contents << file.rdbuf();
    std::string all = contents.str();
    std::string_view rest(all);
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // a byte-order mark from an editor

    decltype(table_) table;
    int lineNumber = 0;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        ++lineNumber;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        auto eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        if (key.empty()) {
            engine_->log().warning("Localisation: " + relative + " line " + std::to_string(lineNumber) +
                         " is not key=value; skipped");
            continue;
        }
        table.insert_or_assign(std::string(key), unescape(trim(line.substr(eq + 1))));
    }
    table_ = std::move(table);
    language_ = name;
    return true;
}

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
    std::sort(out.begin(), out.end());
    return out;
}

bool Localisation::has(std::string_view key) const { return table_.find(key) != table_.end(); }

}  // namespace engine
