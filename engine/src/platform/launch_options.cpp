// The table of the run's options, read by CLI11 from the command line and,
// turned into arguments, from a page's address: one set of checks and
// messages for both.
#include <engine/cli_values.hpp>

#include <engine/launch.hpp>
#include <engine/text_file.hpp>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// A CLI11 check from a strict parser: the parser's reason is the message.
template <class Parse>
CLI::Validator strict(Parse parse) {
    return cli::validator(parse);
}

std::optional<std::int32_t> prefInt(std::string_view value, std::string& why) {
    // The range handed to the parser is that of 32 bits, so the cast below cannot lose anything.
    auto v = cli::integer(value, INT32_MIN, INT32_MAX, why);
    return v ? std::optional<std::int32_t>(static_cast<std::int32_t>(*v)) : std::nullopt;
}

std::optional<float> prefFloat(std::string_view value, std::string& why) {
    auto v = cli::real(value, -FLT_MAX, FLT_MAX, why);
    // Replaces whatever reason the parser gave, so a malformed number and one beyond a float's
    // range read the same.
    if (!v) why = "wants a finite number that a float holds, got '" + std::string(value) + "'";
    return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
}

// KEY=V whose value the typed parser takes.
template <class Parse>
CLI::Validator pref(Parse parse) {
    // Returns nothing: a failure shows only in why. A text that is no KEY=V keeps the reason from
    // keyValue; a bad value gets its key in front, so coins=abc is reported as "coins: " and the
    // typed parser's reason.
    return strict([parse](std::string_view text, std::string& why) {
        auto kv = cli::keyValue(text, why);
        if (kv && !parse(kv->second, why)) why = kv->first + ": " + why;
    });
}

// Both bounds are used twice, by the check in addOptions and by the reading in parseLaunchArgs,
// which dereferences its result unasked. Narrowing only the second would turn an accepted value
// into an empty optional.
constexpr double kMaxSeconds = 1e9;
constexpr double kMaxTimeout = 600;

bool windowSize(const std::string& v, int& w, int& h) {
    char x = 0, extra = 0;
    // The fourth conversion catches trailing text: 800x600 fills three fields and passes, 800x600a
    // fills four and fails. The numbers may already be in w and h when the answer is false, so use
    // them only after true.
    return std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && x == 'x' && w >= 120 && h >= 120 &&
           w <= 16384 && h <= 16384;
}

// The options' texts as CLI11 leaves them; read into a Launch once they have passed.
struct Texts {
    bool headless = false, autoplay = false, log = false;
    std::string scene, store, dump, screenshot, timeEndpoint, ads = "ready", settings, window;
    // Numbers stay texts so that the strict parsers read them, and so that an empty one can mean
    // the option was not given and the Launch keeps its default.
    std::string seed, frames, seconds, frameTime, timeout;
    std::vector<std::string> prefInts, prefFloats, prefTexts;
    std::string input, record, replay, logFile;
};

// Binds each option to a field of t by reference, so t has to live until the parse is over. The
// checks attached here run during that parse.
void addOptions(CLI::App& app, Texts& t) {
    app.add_flag("--headless", t.headless, "run without window, GL or audio device, as fast as possible");
    app.add_option("--scene", t.scene, "scene to start, by name or build index");
    app.add_option("--store", t.store, "the progress store (headless default: in memory)");
    app.add_option("--seed", t.seed, "seed of the random source")->type_name("N")->check(strict(cli::unsignedInteger));
    app.add_option("--pref-int", t.prefInts, "KEY=V written to the store before start")
        ->type_name("KEY=V")
        ->check(pref(prefInt));
    app.add_option("--pref-float", t.prefFloats, "KEY=V written to the store before start")
        ->type_name("KEY=V")
        ->check(pref(prefFloat));
    app.add_option("--pref-text", t.prefTexts, "KEY=V written to the store before start")
        ->type_name("KEY=V")
        ->check(strict(cli::keyValue));
    // Kept in a variable because --seconds names it below as the option it cannot be combined
    // with.
    auto* framesOpt = app.add_option("--frames", t.frames, "stop after N frames")
                          ->type_name("N")
                          ->check(strict([](std::string_view v, std::string& why) {
                              return cli::integer(v, 0, cli::kMaxFrames, why);
                          }));
    app.add_option("--seconds", t.seconds, "stop after S seconds of game time (headless) or real time")
        ->type_name("S")
        ->excludes(framesOpt)
        ->check(strict([](std::string_view v, std::string& why) { return cli::real(v, 0, kMaxSeconds, why); }));
    app.add_option("--frame-time", t.frameTime, "fixed frame time in seconds (headless default 1/60)")
        ->type_name("S")
        ->check(strict(
            [](std::string_view v, std::string& why) { return cli::real(v, 0, cli::kMaxFrameTime, why, true); }));
    app.add_flag("--autoplay", t.autoplay, "let a bot play");
    app.add_flag("--log", t.log, "echo the debug log to standard error");
    app.add_option("--dump", t.dump, "write a JSON state summary at exit to FILE or - (standard output)");
    app.add_option("--screenshot", t.screenshot, "save the last rendered frame as PNG");
    // Two spellings of one option: both fill the same field, and a count under either name covers
    // both.
    app.add_option("--time-endpoint,--time", t.timeEndpoint, "address of the network clock");
    app.add_option("--timeout", t.timeout, "seconds a network request may take (30)")
        ->type_name("S")
        ->check(strict([](std::string_view v, std::string& why) { return cli::real(v, 0, kMaxTimeout, why, true); }));
    app.add_option("--ads", t.ads, "ad provider mode")
        ->check(CLI::IsMember({"ready", "never", "finish", "skip", "fail"}));
    app.add_option("--settings", t.settings, "settings file (TOML)");
    // CLI11 takes an empty string from a check as a pass and any other as the error message. The
    // numbers read here are dropped; parseLaunchArgs reads them again into the Launch.
    app.add_option("--window", t.window, "open the window at WIDTHxHEIGHT instead of where it was last closed")
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            return windowSize(v, w, h) ? std::string() : std::string("wants WIDTHxHEIGHT, each 120 to 16384");
        });
    app.add_option("--input", t.input, "scripted input: one event a line, FRAME VERB ARGS (see README.md)");
    app.add_option("--record", t.record, "write every input, frame time and network answer of the run to FILE");
    app.add_option("--replay", t.replay,
                   "play a recording again, with its options (add --headless to run it headless)");
    app.add_option("--log-file", t.logFile, "write every debug line, with its frame and game time, to FILE");
}

// True for the option alone or followed by '=': --seed and --seed=5 match, --seeds does not.
// Without the test for '=', --time would also match --time-endpoint.
bool names(const std::string& arg, std::string_view option) {
    return arg == option || (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=');
}

// Options a replay takes from its recording, or has no use for.
constexpr std::array<std::string_view, 11> kNotWithReplay = {
    "--scene", "--seed",          "--pref-int", "--pref-float", "--pref-text", "--autoplay",
    "--ads",   "--time-endpoint", "--store",    "--input",      "--record"};

// The launch member stays empty, which is how callers tell a refusal from a success.
LaunchParse refused(std::string message) {
    LaunchParse out;
    out.status = 2;
    out.message = std::move(message) + "\n";
    return out;
}

// Returns the message of the first clash, or an empty string when there is none or no --replay is
// given. The position is stored plus one, so that 0 can mean "not seen yet" even when --replay is
// the first argument.
std::string replayClash(const std::vector<std::string>& args) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!names(args[i], "--replay")) continue;
        if (at) return "--replay: one recording at a time";
        at = i + 1;
    }
    if (!at) return {};
    // Walks the arguments in their order, so the first offending one is named. The short spelling
    // --time is reported under its long name.
    for (const std::string& arg : args) {
        for (std::string_view option : kNotWithReplay)
            if (names(arg, option) || (option == "--time-endpoint" && names(arg, "--time")))
                return "--replay takes the game's options from the recording; leave out " + std::string(option);
    }
    return {};
}

}  // namespace

// Also used by boot() for a replay: its recording's options in front of the run's own.
LaunchParse parseLaunchArgs(const std::vector<std::string>& args, bool checkReplay) {
    // boot() turns this off for its merged arguments: they hold the recording's options, such as
    // --scene=2, next to the run's own --replay, which is the very pair this check refuses.
    if (checkReplay)
        if (std::string clash = replayClash(args); !clash.empty()) return refused(clash);

    CLI::App app{"bladefling: drag back from the hero, let go, cut the enemies", "bladefling"};
    Texts t;
    addOptions(app, t);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them from the back
    try {
        // Fills t and runs every check. A request for help also arrives as a ParseError: exit()
        // then gives status 0 and writes the help to the first stream, while errors go to the
        // second.
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        LaunchParse result;
        result.status = app.exit(e, out, err);
        result.message = out.str() + err.str();
        return result;
    }

    // Every value has passed its check; these readings cannot fail.
    std::string why;
    Launch l;
    // Kept as given, because boot() puts a recording's options in front of them and parses the
    // whole again.
    l.args = args;
    l.headless = t.headless;
    l.scene = t.scene;
    // Left empty without --seed; boot() then seeds from the clock and writes the seed it used into
    // a recording.
    if (!t.seed.empty()) l.seed = *cli::unsignedInteger(t.seed, why);
    for (auto& p : t.prefInts) {
        auto kv = cli::keyValue(p, why);
        l.prefInts.emplace_back(kv->first, *prefInt(kv->second, why));
    }
    for (auto& p : t.prefFloats) {
        auto kv = cli::keyValue(p, why);
        l.prefFloats.emplace_back(kv->first, *prefFloat(kv->second, why));
    }
    for (auto& p : t.prefTexts) {
        auto kv = cli::keyValue(p, why);
        l.prefTexts.emplace_back(kv->first, kv->second);
    }
    l.input = t.input;
    l.replay = t.replay;
    // Here a recording always has a file. A page sets the flag without a path, and boot() then
    // records into memory.
    l.record = !t.record.empty();
    l.recordPath = t.record;
    l.ads = t.ads;
    // Asked by count, which also finds --time. Left empty, the address comes from the settings, or
    // is cleared in a headless run.
    if (app.count("--time-endpoint")) l.timeEndpoint = t.timeEndpoint;
    if (!t.timeout.empty()) l.timeout = static_cast<float>(*cli::real(t.timeout, 0, kMaxTimeout, why, true));
    l.autoplay = t.autoplay;
    l.log = t.log;
    // Has to come before --seconds is read, whose frame count depends on the frame time.
    if (!t.frameTime.empty()) l.frameTime = static_cast<float>(*cli::real(t.frameTime, 0, 1, why));
    if (!t.frames.empty()) l.frames = static_cast<long>(*cli::integer(t.frames, 0, cli::kMaxFrames, why));
    if (!t.seconds.empty()) {
        l.seconds = *cli::real(t.seconds, 0, kMaxSeconds, why);
        // At the default 1/60, --seconds=2 comes to about 120 frames. A windowed run is also
        // refused when no count can be made, but only a headless one takes the count as its limit;
        // with a window the frame loop measures seconds by the clock. It cannot overwrite
        // --frames, since the two options exclude each other.
        auto n = cli::framesFor(l.seconds, l.frameTime > 0 ? l.frameTime : 1.0 / 60.0, why);
        if (!n) return refused("--seconds: " + why);
        if (l.headless) l.frames = static_cast<long>(*n);
    }
    // A scene of digits only is a build index, which boot() converts to an int without a further
    // check, so it must fit 32 bits here. Anything with another character in it, such as level2 or
    // -1, is looked up as a name.
    if (!t.scene.empty() && t.scene.find_first_not_of("0123456789") == std::string::npos &&
        !cli::integer(t.scene, 0, INT32_MAX, why))
        return refused("--scene: " + why);
    l.dump = t.dump;
    l.screenshot = t.screenshot;
    l.logFile = t.logFile;
    l.store = t.store;
    l.settings = t.settings;
    // Without --window the Launch keeps its own width and height.
    if (!t.window.empty()) windowSize(t.window, l.windowWidth, l.windowHeight);
    LaunchParse result;
    result.launch = std::move(l);
    return result;
}

LaunchParse parseCommandLine(const std::vector<std::string>& args) { return parseLaunchArgs(args, true); }

namespace {

// What a page's address cannot choose, and why.
struct PageRefusal {
    // The name is written without dashes, as a parameter carries it in the address.
    std::string_view name, why;
};
constexpr std::array<PageRefusal, 7> kNotInPage = {{
    {"headless", "a page always shows the game"},
    {"store", "a page keeps its progress in the browser's storage"},
    {"settings", "a page has no settings file"},
    {"dump", "a page gives the state to bladefling.dump()"},
    {"screenshot", "a page has no files to write"},
    {"log-file", "a page has no files to write; ?log shows the log in the browser's console"},
    {"window", "the page sizes the game"},
}};

bool isFlag(std::string_view name) { return name == "autoplay" || name == "log" || name == "headless"; }

// The value 0 to 15 of a hexadecimal digit in either case, or -1 for any other character, which
// decoded() uses to recognize an escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An address's part as the browser's URLSearchParams reads it.
std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // %41 gives 4 * 16 + 1 = 65, the letter A. An escape that is cut short or has a wrong
            // digit is copied as it stands, so 100% stays 100%.
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Scripts and recordings come from the page's own origin: an address on it,
// or a path the browser resolves against the page.
bool sameOrigin(std::string_view address, std::string_view origin) {
    if (address.starts_with("//") || address.starts_with("\\")) return false;
    // A colon marks a scheme only when it comes before the first slash, question mark or hash; in
    // runs/a:b.txt it is part of the path.
    std::size_t colon = address.find(':'), slash = address.find_first_of("/?#");
    bool hasScheme = colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash);
    if (!hasScheme) return true;
    // The slash right after the origin is required, so a longer host name or port that merely
    // begins with the origin does not match. With an empty origin, no address with a scheme
    // passes.
    return !origin.empty() && address.size() > origin.size() && address.starts_with(origin) &&
           address[origin.size()] == '/';
}

}  // namespace

// Turns the query into command-line arguments and hands them to parseLaunchArgs: ?seed=7&log
// becomes --seed=7 and --log. The first parameter refused ends the reading with its message.
LaunchParse parsePageAddress(std::string_view query, std::string_view origin) {
    if (query.starts_with('?')) query.remove_prefix(1);
    std::vector<std::string> args;
    bool record = false;
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Doubled or trailing ampersands leave empty parts, which are skipped.
        if (part.empty()) continue;
        // The split comes before the decoding, so an escaped & or = inside a value does not cut
        // it. Only the first = separates: pref-int=coins=5 has the value coins=5.
        std::size_t eq = part.find('=');
        std::string name = decoded(part.substr(0, eq));
        std::optional<std::string> value;
        if (eq != std::string_view::npos) value = decoded(part.substr(eq + 1));
        for (const PageRefusal& r : kNotInPage)
            if (name == r.name) return refused("--" + name + ": not in a page's address: " + std::string(r.why));
        if (name == "record") {
            // A page's recording stays in the page (bladefling.recording(), or the settings panel's download).
            if (value) return refused("--record: takes no value in a page's address: the page keeps the recording");
            // Not passed on as an argument, because --record on the command line wants a file
            // name.
            record = true;
            continue;
        }
        // Only a flag goes without a value: an option left without one would
        // take the next parameter for its value.
        if (!isFlag(name) && (!value || value->empty()))
            return refused("--" + name + ": wants a value in a page's address (?" + name + "=VALUE)");
        // One argument each, so that a value starting with '-' stays a value.
        args.push_back("--" + name + (value ? "=" + *value : std::string()));
    }
    // The record parameter never reaches the arguments, so replayClash() cannot see it; its clash
    // with --replay is tested here instead.
    if (record) {
        if (std::find_if(args.begin(), args.end(), [](auto& a) { return names(a, "--replay"); }) != args.end())
            return refused("--replay takes the game's options from the recording; leave out --record");
    }
    LaunchParse result = parseLaunchArgs(args, true);
    if (!result.launch) return result;
    // The pointers lead into the parsed Launch, so the test sees the values as boot() will get
    // them. An empty one was not given and needs no test.
    for (auto [option, address] :
         {std::pair{"--input", &result.launch->input}, std::pair{"--replay", &result.launch->replay}})
        if (!address->empty() && !sameOrigin(*address, origin))
            return refused(std::string(option) + ": " + *address + ": only from the page's own origin");
    result.launch->fromPage = true;
    // Replaces what the parser derived from a file name; with no path set, boot() keeps the
    // recording in memory.
    result.launch->record = record;
    return result;
}

// On true, text holds the content; on false it holds the reason instead, which load() puts behind
// the option and the file name.
bool readLaunchFile(const std::string& path, std::string& text) {
    // A script or a recording is at most this long; a longer one is refused
    // unread, as is anything but a regular file.
    constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;
    TextFile file = readTextFile(path, kMaxScriptBytes);
    const bool read = file.error.empty();
    text = read ? std::move(file.text) : std::move(file.error);
    return read;
}

}  // namespace engine
