// The text of a language file: one key=value line per text, blank lines and
// lines starting with # skipped, blanks around keys and values trimmed,
// everything after the first = is the value (a "\n" in it is a line break);
// a byte-order mark from an editor is ignored. And the names a language may
// have, since a name becomes part of a file path. Used by the localisation
// service and by the language-file fuzz target.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

struct LanguageKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using LanguageTable = std::unordered_map<std::string, std::string, LanguageKeyHash, std::equal_to<>>;

// The table the file's text holds; `skipped` hears the number of each line
// that is not key=value.
LanguageTable readLanguageFile(std::string_view text, const std::function<void(int line)>& skipped);

// Only a plain file name may become a language's file: not empty, no slash,
// backslash, dot or NUL.
bool isPlainLanguageName(std::string_view name);

}  // namespace engine
