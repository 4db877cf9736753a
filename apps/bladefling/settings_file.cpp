/*
 * Finds the per-user paths for settings, progress and window place, and reads the settings file
 * over the values already in a GameSettings. Reading goes from readSettingsFile, which loads the
 * text and logs a failure, to parseSettings, which checks the whole text as UTF-8 and then takes
 * it line by line through a Line cursor. Each step reports failure with a reason in `why`, and the
 * first failure ends the reading. Values gather in a copy that replaces the caller's settings only
 * after the last line has passed.
 */
#include "settings_file.hpp"

#include <engine/log.hpp>
#include <engine/text_file.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace {

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_CONFIG_HOME, the
// fallback ".config" gives "/home/u/.config"; without HOME too, the path is relative to the
// working directory, "./.config".
std::string homeDir(const char* xdgVar, const char* fallback) {
    if (const char* xdg = std::getenv(xdgVar); xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallback;
}

// The length of the UTF-8 sequence at the start of `s`, 0 when it is not one.
std::size_t utf8Length(std::string_view s) {
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
    // miss every range below.
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Checks the length before it reads, so a sequence cut off by the end of the text yields 0.
    // Only b(0) is read unchecked, so `s` must not be empty.
    auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    // The range starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
        if (c == 0xED && b(1) >= 0xA0) return 0;  // a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
        if (c == 0xF4 && b(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

// Expects a code point that escape() has already checked: no surrogate, nothing above 0x10FFFF.
// For example 0x20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Tab is let through, as TOML allows it in strings and comments. Bytes from 0x80 up are not
// controls here, so UTF-8 text passes.
bool isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }
bool isBareKey(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// One line's reading, cursor by cursor; every step checks the length first.
class Line {
public:
    explicit Line(std::string_view text) : s_(text) {}

    void skipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    bool atEnd() const { return i_ == s_.size(); }
    // Gives '\0' at the end of the line, which a real NUL byte in the text would give too; that is
    // why take() also asks atEnd().
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }

    // Returns an empty string, with the cursor unmoved, when no key character is there. A dotted
    // key such as a.b stops at the dot, so the caller then fails to find its '='.
    std::string key() {
        std::size_t from = i_;
        while (i_ < s_.size() && isBareKey(s_[i_])) ++i_;
        return std::string(s_.substr(from, i_ - from));
    }

    bool take(char c) {
        if (peek() != c || atEnd()) return false;
        ++i_;
        return true;
    }

    // A basic "..." or literal '...' string, the cursor on its quote.
    std::optional<std::string> text(std::string& why) {
        // Steps over the quote without a length check: the caller must have seen a quote with
        // peek(). The same character has to close the string, so the other kind may stand inside
        // it.
        const char quote = s_[i_++];
        std::string out;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == quote) {
                ++i_;
                return out;
            }
            if (isControl(static_cast<unsigned char>(c))) {
                why = "a control character in a string";
                return std::nullopt;
            }
            // Only "..." strings have escapes; in '...' a backslash is an ordinary character, so
            // 'a\n' keeps all three.
            if (c == '\\' && quote == '"') {
                if (!escape(out, why)) return std::nullopt;
                // escape() has already moved the cursor past the whole escape, so the step at the
                // foot of the loop must be skipped.
                continue;
            }
            out += c;
            ++i_;
        }
        why = "a string that does not end on its line";
        return std::nullopt;
    }

    // The rest of the line is a comment or nothing.
    bool restIsComment() {
        skipSpace();
        if (atEnd()) return true;
        if (s_[i_] != '#') return false;
        // Looks ahead with its own index, so a control character in the comment leaves the cursor
        // on the '#'.
        for (std::size_t j = i_ + 1; j < s_.size(); ++j)
            if (isControl(static_cast<unsigned char>(s_[j]))) return false;
        i_ = s_.size();
        return true;
    }

private:
    // Called with the cursor on the backslash. On success it has appended the character and left
    // the cursor just after the escape. Characters made here skip the isControl check, which
    // applies only to raw bytes in the file.
    bool escape(std::string& out, std::string& why) {
        ++i_;  // the backslash
        if (atEnd()) {
            why = "a backslash at the end of a string";
            return false;
        }
        const char e = s_[i_++];
        switch (e) {
            case 'b': out += '\b'; return true;
            case 't': out += '\t'; return true;
            case 'n': out += '\n'; return true;
            case 'f': out += '\f'; return true;
            case 'r': out += '\r'; return true;
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case 'u':
            case 'U': {
                const std::size_t digits = e == 'u' ? 4 : 8;
                std::uint32_t cp = 0;
                for (std::size_t k = 0; k < digits; ++k) {
                    // A line that ends too early reads as '\0', which is no hex digit and so ends
                    // in the error below.
                    const char h = i_ + k < s_.size() ? s_[i_ + k] : '\0';
                    int v = h >= '0' && h <= '9'   ? h - '0'
                            : h >= 'a' && h <= 'f' ? h - 'a' + 10
                            : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                   : -1;
                    if (v < 0) {
                        why = "a \\" + std::string(1, e) + " escape without its hex digits";
                        return false;
                    }
                    cp = cp * 16 + static_cast<std::uint32_t>(v);
                }
                i_ += digits;
                if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    why = "an escape that names no character";
                    return false;
                }
                appendUtf8(out, cp);
                return true;
            }
            default: break;
        }
        why = "an unknown escape in a string";
        return false;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

// This and the next two only build a path; they neither check that it exists nor create its
// directories.
std::string defaultSettingsPath() { return homeDir("XDG_CONFIG_HOME", ".config") + "/bladefling/settings.toml"; }
std::string defaultStorePath() { return homeDir("XDG_DATA_HOME", ".local/share") + "/bladefling/progress.db"; }
std::string defaultWindowPlacePath() { return homeDir("XDG_STATE_HOME", ".local/state") + "/bladefling/window.txt"; }

bool parseSettings(std::string_view text, GameSettings& settings, std::string& why) {
    // Checking everything first lets the line reader copy bytes one at a time: in valid UTF-8 no
    // byte of a longer sequence can equal a newline, quote or backslash.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text.substr(i));
        if (n == 0) {
            why = "it is not UTF-8 text";
            return false;
        }
        i += n;
    }
    struct Known {
        const char* key;
        std::string GameSettings::*field;
    };
    // Ties each key to the member it fills. A key without a row here is still checked for syntax
    // and for duplicates, but its value is dropped.
    static const Known known[] = {
        {"ads_game_id", &GameSettings::adsGameId},       {"time_endpoint", &GameSettings::timeEndpoint},
        {"other_game_url", &GameSettings::otherGameUrl}, {"instagram_url", &GameSettings::instagramUrl},
        {"twitter_url", &GameSettings::twitterUrl},      {"google_play_url", &GameSettings::googlePlayUrl},
        {"store_path", &GameSettings::storePath},
    };

    // Starts from the caller's values, so keys the file omits keep them, and an error on a later
    // line leaves `settings` untouched.
    GameSettings read = settings;
    std::set<std::string> seen;
    int number = 0;
    // `<=` lets empty text, or text after a final newline, count as one last empty line. When no
    // newline is left, end is text.size(), so start becomes one more than that and the loop ends.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        // Accepts CRLF line ends. A carriage return anywhere else in a line is not stripped, and
        // is refused in strings and comments as a control character.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        start = end + 1;
        ++number;
        const std::string at = "line " + std::to_string(number) + ": ";

        Line line(raw);
        line.skipSpace();
        if (line.restIsComment()) continue;
        std::string key = line.key();
        if (key.empty()) {
            why = at + "expected a key of letters, digits, '_' or '-'";
            return false;
        }
        line.skipSpace();
        if (!line.take('=')) {
            why = at + "expected '=' after " + key;
            return false;
        }
        line.skipSpace();
        // Numbers, booleans and a missing value all stop here, which also meets the need of text()
        // for a quote under the cursor.
        if (line.peek() != '"' && line.peek() != '\'') {
            why = at + key + " wants a quoted text";
            return false;
        }
        std::string problem;
        std::optional<std::string> value = line.text(problem);
        if (!value) {
            why = at + problem;
            return false;
        }
        if (!line.restIsComment()) {
            why = at + "unexpected text after the value of " + key;
            return false;
        }
        if (!seen.insert(key).second) {
            why = at + key + " is set twice";
            return false;
        }
        for (const Known& k : known)
            if (key == k.key) read.*k.field = *value;
        // Keys the game does not know are left alone, as a newer file may hold them.
    }
    settings = read;
    return true;
}

void readSettingsFile(const std::string& path, GameSettings& settings, engine::Log& log) {
    engine::TextFile file = engine::readTextFile(path, kMaxSettingsBytes);
    if (file.missing) return;
    std::string why = file.error;
    // A read error is already in `why` and skips the parsing; otherwise parseSettings fills `why`
    // when it fails. Both end in the one log line below.
    if (why.empty() && parseSettings(file.text, settings, why)) return;
    log.error("settings: cannot read " + path + ": " + why + "; using the defaults");
}
