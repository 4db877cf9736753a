/*
 * Reads key=value text into a table in one pass over a view, copying only the keys and values it
 * keeps. A line that does not fit is reported by number and passed over, so one bad line costs one
 * text and not the whole file. The name check stands apart and touches no file.
 */
#include "services/language_file.hpp"

#include "services/text_helpers.hpp"

namespace engine {

namespace {

// Blanks, tabs and the CR of a file saved with CRLF line ends.
bool lineSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
std::string_view trim(std::string_view s) { return detail::trim(s, lineSpace); }

std::string unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash before any other character, or at the very end, is kept as it stands.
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

bool isPlainLanguageName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\.") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

LanguageTable readLanguageFile(std::string_view rest, const std::function<void(int line)>& skipped) {
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    LanguageTable table;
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
            if (skipped) skipped(lineNumber);
            continue;
        }
        // A repeated key keeps its last value. Trimming comes before unescaping, so a "\n" written
        // at the end of a value survives as a line break.
        table.insert_or_assign(std::string(key), unescape(trim(line.substr(eq + 1))));
    }
    return table;
}

}  // namespace engine
