// The script format: strict parsing (every number whole and in range, a
// clear message naming the line otherwise) and formatting that reads back
// exactly. Plain text work with no engine behind it, so that it can be
// fuzzed on its own; the hand-over to the engine is input_script.cpp.
#include <engine/input_script.hpp>

#include <engine/engine.hpp>
#include <engine/numbers.hpp>
#include <engine/ui.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// No run is longer than the command line's --frames allows.
constexpr std::uint64_t kMaxFrame = 2147483647;
// A screen no window can be is no screen: a replay would allocate for it.
constexpr std::uint64_t kMaxScreenSide = 16384;
// Events held at once; a script or a recording of more is refused.
constexpr std::size_t kMaxEvents = 1'000'000;

// A carriage return is not a blank: trim takes it off the ends of a line, but inside a line it
// does not separate words.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Dropping carriage returns at the ends lets files with Windows line endings parse like any other.
// The result is a view into the caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The next blank-separated word; `rest` keeps what follows it, trimmed.
std::string_view word(std::string_view& rest) {
    // At the end of the line this yields an empty word and leaves rest empty. Callers need no
    // separate test for a missing word, since both number parsers refuse empty text.
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    std::string_view w = rest.substr(0, end);
    rest = trim(rest.substr(end));
    return w;
}

bool parseUnsigned(std::string_view text, std::uint64_t max, std::uint64_t& out) {
    // The largest 64-bit value has 20 digits, so anything longer is refused at once, even with
    // leading zeros. A 20-digit number that is still too large is caught by from_chars.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // The value is written before it is held against max, so out may have changed even when the
    // result is false.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out <= max;
}

// A plain decimal number (optional sign, digits, a point, an exponent), which
// is all a script needs; no "inf", "nan", hex or blanks.
bool parseFloat(std::string_view text, float min, float max, float& out) {
    std::size_t i = 0, n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    // Digits on both sides of the point are counted together: ".5" and "5." pass, while "." and
    // "-" fail for having none.
    std::size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
        std::size_t exponent = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    if (i != n) return false;
    // strtof needs a terminating zero, which a view into the script does not have.
    const std::string copy(text);
    char* end = nullptr;
    float v = std::strtof(copy.c_str(), &end);
    // The shape was checked above, but the size was not: "1e50" is well formed, yet becomes
    // infinite as a float and is refused here. On failure out is left untouched.
    if (end != copy.c_str() + copy.size() || !std::isfinite(v) || v < min || v > max) return false;
    out = v;
    return true;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Expects a character that isHex accepts. Setting bit 0x20 turns a capital into its small letter,
// so 'B' and 'b' both give 11.
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Keeps a text on one line and makes it come back unchanged through unescape. With spaces set,
// every space is escaped, for a text that must stay one word; without it, only a leading or
// trailing space is. " a b" becomes "\x20a b". Bytes from 0x80 up pass as they are, so UTF-8 stays
// readable.
std::string escape(std::string_view s, bool spaces) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then
        // count as a control character.
        auto u = static_cast<unsigned char>(c);
        // A line's ends are trimmed when read: a space there is written escaped.
        const bool end = i == 0 || i + 1 == s.size();
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f || ((spaces || end) && c == ' ')) {
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// The escapes above; any other backslash stands for itself, so that a
// hand-written path is taken as written.
std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash as the very last character has nothing to escape and is kept.
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char next = s[i + 1];
        if (next == '\\')
            out += '\\', ++i;
        else if (next == 'n')
            out += '\n', ++i;
        else if (next == 'r')
            out += '\r', ++i;
        else if (next == 't')
            out += '\t', ++i;
        else if (next == 'x' && i + 3 < s.size() && isHex(s[i + 2]) && isHex(s[i + 3])) {
            out += static_cast<char>(hexValue(s[i + 2]) * 16 + hexValue(s[i + 3]));
            i += 3;
        } else {
            // Only the backslash is written; the character after it follows in the next round of
            // the loop.
            out += '\\';
        }
    }
    return out;
}

// Reads one trimmed line that is neither empty nor a comment. Returns an empty string on success
// and otherwise the fault, without the line number, which parseScript puts in front. After a fault
// e may be partly filled and must be dropped.
std::string parseLine(std::string_view line, ScriptEvent& e) {
    using Verb = ScriptEvent::Verb;
    std::string_view rest = line;
    std::string_view frameText = word(rest);
    // Read with the widest limit first, so that a number that is merely too large gets the message
    // of its own below.
    if (!parseUnsigned(frameText, UINT64_MAX, e.frame))
        return "the frame '" + std::string(frameText) + "' is not a whole number from 0";
    if (e.frame > kMaxFrame) return "the frame " + std::string(frameText) + " is past the last, 2147483647";
    std::string verb(word(rest));
    // Both helpers capture rest by reference and work on what is left at the moment they are
    // called, so noMore has to come after a verb has taken its own words.
    auto noMore = [&]() -> std::string {
        return rest.empty() ? "" : verb + " takes nothing more, got '" + std::string(rest) + "'";
    };
    auto point = [&]() -> std::string {
        std::string_view x = word(rest), y = word(rest);
        if (!parseFloat(x, 0.0f, UiRect::kReferenceWidth, e.point.x))
            return verb + ": x '" + std::string(x) + "' is not a number from 0 to 540";
        if (!parseFloat(y, 0.0f, UiRect::kReferenceHeight, e.point.y))
            return verb + ": y '" + std::string(y) + "' is not a number from 0 to 960";
        return noMore();
    };
    std::string fault;
    if (verb == "press")
        e.verb = Verb::Press, fault = point();
    else if (verb == "move")
        e.verb = Verb::Move, fault = point();
    else if (verb == "release")
        e.verb = Verb::Release, fault = point();
    else if (verb == "click") {
        e.verb = Verb::Click;
        // The path is the whole rest of the line, so names with spaces inside need no escaping.
        e.text = unescape(rest);
        if (e.text.empty()) fault = "click wants the path of an object";
    } else if (verb == "back") {
        e.verb = Verb::Back;
        fault = noMore();
    } else if (verb == "key" || verb == "pad") {
        const bool pad = verb == "pad";
        e.verb = pad ? Verb::Pad : Verb::Key;
        std::string_view name = word(rest);
        // "stick" is looked for before the button names because it becomes a verb of its own, with
        // a tilt in place of a key.
        if (pad && name == "stick") {
            e.verb = Verb::Stick;
            std::string_view x = word(rest), y = word(rest);
            if (!parseFloat(x, -1.0f, 1.0f, e.tilt.x) || !parseFloat(y, -1.0f, 1.0f, e.tilt.y))
                return "pad stick wants a tilt x and y, each from -1 to 1";
            fault = noMore();
        } else {
            if (!Input::keyNamed(name, pad, e.key))
                return pad ? "pad wants a button (A, B, X, Y, LB, RB, Up, Down, Left, Right, Start, Back) or stick, "
                             "got '" +
                                 std::string(name) + "'"
                           : "key wants a key (Up, Down, Left, Right, Enter, Space, Escape, Tab, Shift+Tab, "
                             "Backspace, 1, 2, 3), got '" +
                                 std::string(name) + "'";
            // With no word here the stroke keeps the value of a fresh event, which formatEvent
            // writes back as the bare key name.
            std::string_view how = word(rest);
            if (how == "down")
                e.stroke = ScriptEvent::Stroke::Down;
            else if (how == "up")
                e.stroke = ScriptEvent::Stroke::Up;
            else if (!how.empty())
                return verb + " " + std::string(name) + " wants 'down', 'up' or nothing, got '" + std::string(how) +
                       "'";
            fault = noMore();
        }
    } else if (verb == "focus") {
        std::string_view how = word(rest);
        if (how == "lost")
            e.verb = Verb::FocusLost;
        else if (how == "gained")
            e.verb = Verb::FocusGained;
        else
            return "focus wants 'lost' or 'gained', got '" + std::string(how) + "'";
        fault = noMore();
    } else if (verb == "dt") {
        e.verb = Verb::FrameTime;
        std::string_view s = word(rest);
        // No frame is longer than the engine's cap.
        if (!parseFloat(s, 0.0f, Engine::kMaxFrameTime, e.seconds))
            return "dt: '" + std::string(s) + "' is not a number of seconds from 0 to 1/3";
        fault = noMore();
    } else if (verb == "http") {
        e.verb = Verb::Http;
        // The address is one word and its spaces must be escaped, while the date takes the rest of
        // the line, spaces and all. The date may be missing and is then empty.
        e.text = unescape(word(rest));
        std::string_view status = word(rest);
        std::uint64_t code = 0;
        if (e.text.empty()) return "http wants an address, a status and the date header";
        if (!parseUnsigned(status, 999, code))
            return "http: the status '" + std::string(status) + "' is not a whole number from 0 to 999";
        e.status = static_cast<int>(code);
        e.value = unescape(rest);
    } else if (verb == "option") {
        e.verb = Verb::Option;
        e.text = std::string(word(rest));
        // Two dashes and at least one more character are wanted; "--" alone is refused.
        if (!e.text.starts_with("--") || e.text.size() < 3)
            return "option wants an option's name, got '" + e.text + "'";
        e.hasValue = !rest.empty();
        e.value = unescape(rest);
    } else if (verb == "screen") {
        e.verb = Verb::Screen;
        std::string_view w = word(rest), h = word(rest);
        std::uint64_t width = 0, height = 0;
        // parseUnsigned has only an upper limit, so zero is refused separately. The limit also
        // keeps the casts to int below within range.
        if (!parseUnsigned(w, kMaxScreenSide, width) || !parseUnsigned(h, kMaxScreenSide, height) || width == 0 ||
            height == 0)
            return "screen wants a width and a height in pixels, from 1 to 16384";
        e.width = static_cast<int>(width);
        e.height = static_cast<int>(height);
        fault = noMore();
    } else if (verb == "shake") {
        e.verb = Verb::Shake;
        fault = noMore();
    } else if (verb == "hash") {
        e.verb = Verb::Hash;
        e.text = std::string(word(rest));
        bool hex = e.text.size() == 16;
        for (char c : e.text) hex = hex && isHex(c);
        if (!hex) return "hash wants 16 hexadecimal digits, got '" + e.text + "'";
        fault = noMore();
    } else {
        return "unknown verb '" + verb + "'";
    }
    // A fault in the verb's own words is reported before a misplaced frame.
    if (!fault.empty()) return fault;
    const bool header = e.verb == Verb::Option || e.verb == Verb::Screen || e.verb == Verb::Shake;
    // Options, screen and shake must stand at frame 0 and everything else from frame 1 on; a hash
    // may carry either, since a run can end before its first frame.
    if (header && e.frame != 0) return verb + " belongs to the header, at frame 0";
    if (!header && e.verb != Verb::Hash && e.frame == 0) return "frames count from 1";
    return "";
}

}  // namespace

// All or nothing: at the first fault the events read so far are dropped, and error names the line.
// An empty text, or one of comments alone, gives no events and no error.
ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    int number = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        // The last line needs no newline: find then gives npos, substr takes all that is left, and
        // the text becomes empty, which ends the loop.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Counted before blank lines and comments are skipped, so the number matches what an
        // editor shows.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        // Tested before the push, so exactly kMaxEvents are accepted and the next event is
        // refused.
        if (out.events.size() == kMaxEvents) {
            out.error = "line " + std::to_string(number) + ": more than " + std::to_string(kMaxEvents) +
                        " events, the most one script may hold";
            out.events.clear();
            return out;
        }
        ScriptEvent e;
        e.line = number;
        if (std::string fault = parseLine(line, e); !fault.empty()) {
            out.error = "line " + std::to_string(number) + ": " + fault;
            out.events.clear();
            return out;
        }
        out.events.push_back(std::move(e));
    }
    return out;
}

// The counterpart of parseLine: each verb is written with the words parseLine expects, in the same
// order. The result has no newline; Recorder adds it. A new verb needs a case both here and there.
std::string formatEvent(const ScriptEvent& e) {
    using Verb = ScriptEvent::Verb;
    std::string out = std::to_string(e.frame) + " ";
    auto point = [&](const char* verb) { return out + verb + " " + toText(e.point.x) + " " + toText(e.point.y); };
    switch (e.verb) {
        case Verb::Press: return point("press");
        case Verb::Move: return point("move");
        case Verb::Release: return point("release");
        case Verb::Click: return out + "click " + escape(e.text, false);
        case Verb::Back: return out + "back";
        case Verb::Key:
        case Verb::Pad: {
            out += (e.verb == Verb::Pad ? "pad " : "key ") + std::string(Input::keyName(e.key));
            if (e.stroke == ScriptEvent::Stroke::Down) return out + " down";
            if (e.stroke == ScriptEvent::Stroke::Up) return out + " up";
            return out;
        }
        case Verb::Stick: return out + "pad stick " + toText(e.tilt.x) + " " + toText(e.tilt.y);
        case Verb::FocusLost: return out + "focus lost";
        case Verb::FocusGained: return out + "focus gained";
        case Verb::FrameTime: return out + "dt " + toText(e.seconds);
        case Verb::Http: {
            // The address has every space escaped because it is read as a single word; the date
            // below is read as the rest of the line and needs only its ends protected.
            out += "http " + escape(e.text, true) + " " + std::to_string(e.status);
            return e.value.empty() ? out : out + " " + escape(e.value, false);
        }
        case Verb::Option:
            return e.hasValue ? out + "option " + e.text + " " + escape(e.value, false) : out + "option " + e.text;
        case Verb::Screen: return out + "screen " + std::to_string(e.width) + " " + std::to_string(e.height);
        case Verb::Shake: return out + "shake";
        case Verb::Hash: return out + "hash " + e.text;
    }
    return out;
}

// The reference screen counts y from the top and the screen from the bottom, hence the
// subtraction. With a reference of 540 by 960 and a screen of 1080 by 1920, (270, 240) becomes x
// 270 * 2 = 540 and y 1920 - 240 * 2 = 1440.
Vec2 referenceToScreen(Vec2 r, Vec2 screen) {
    return {r.x * (screen.x / UiRect::kReferenceWidth), screen.y - r.y * (screen.y / UiRect::kReferenceHeight)};
}

// The inverse of referenceToScreen. A side of zero, as a window without an area may have, gives 0
// rather than a division by zero. Points off the screen are not clamped here.
Vec2 screenToReference(Vec2 p, Vec2 screen) {
    return {screen.x > 0 ? p.x * (UiRect::kReferenceWidth / screen.x) : 0.0f,
            screen.y > 0 ? (screen.y - p.y) * (UiRect::kReferenceHeight / screen.y) : 0.0f};
}

// True for the verbs that applyEvent acts on; the header, http, dt and hash lines are not input.
// Keep it in step with applyEvent when a verb is added.
bool isInputEvent(const ScriptEvent& e) {
    using Verb = ScriptEvent::Verb;
    switch (e.verb) {
        case Verb::Press:
        case Verb::Move:
        case Verb::Release:
        case Verb::Click:
        case Verb::Back:
        case Verb::Key:
        case Verb::Pad:
        case Verb::Stick:
        case Verb::FocusLost:
        case Verb::FocusGained: return true;
        default: return false;
    }
}

}  // namespace engine
