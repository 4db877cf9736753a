#include "session.hpp"

#include <engine/http.hpp>
#include <engine/log.hpp>
#include <engine/state_dump.hpp>
#include <engine/text_file.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace {

// The options a recording may carry: the ones that shape the game. Nothing
// that names a file or a place to write goes in or comes out of one, so a
// recording someone sends cannot make a replay touch anything but itself.
constexpr std::array<std::string_view, 8> kRecordedOptions = {
    "--scene", "--seed", "--pref-int", "--pref-float", "--pref-text", "--autoplay", "--ads", "--time-endpoint"};
// The one recorded option that stands alone; the others need a value, and expandReplay refuses a
// recording that mixes the two up.
bool isFlag(std::string_view name) { return name == "--autoplay"; }

// Options a replay takes from its recording, or has no use for.
constexpr std::array<std::string_view, 11> kNotWithReplay = {
    "--scene", "--seed",          "--pref-int", "--pref-float", "--pref-text", "--autoplay",
    "--ads",   "--time-endpoint", "--store",    "--input",      "--record"};

// Matches both spellings, "--seed" and "--seed=5", but not "--seeds", since the character after
// the option must be '='. The size test comes first so that the index stays inside the argument.
bool names(const std::string& arg, std::string_view option) {
    return arg == option || (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=');
}

// A script or a recording is at most this long; a longer one is refused
// unread, as is anything but a regular file.
constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

// The file's text, or (false) why not in `text`.
bool readFile(const std::string& path, std::string& text) {
    engine::TextFile file = engine::readTextFile(path, kMaxScriptBytes);
    const bool read = file.error.empty();
    text = read ? std::move(file.text) : std::move(file.error);
    return read;
}

// A script or a recording, read and parsed; an error names the file and the line.
std::unique_ptr<engine::ScriptPlayer> load(const char* option, const std::string& path) {
    std::string text;
    if (!readFile(path, text)) {
        std::cerr << option << " " << path << ": " << text << "\n";
        return nullptr;
    }
    engine::ParsedScript parsed = engine::parseScript(text);
    if (!parsed.error.empty()) {
        std::cerr << option << " " << path << ": " << parsed.error << "\n";
        return nullptr;
    }
    return std::make_unique<engine::ScriptPlayer>(std::move(parsed.events));
}

// Keeps one log entry on one line of the file, whatever its text holds: a line break becomes the
// two characters \n.
std::string oneLine(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}

}  // namespace

// ---- Tools ------------------------------------------------------------------------

int Tools::expandReplay(std::vector<std::string>& args) {
    std::size_t at = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!names(args[i], "--replay")) continue;
        if (at) return std::cerr << "--replay: one recording at a time\n", 2;
        at = i;
        if (args[i] != "--replay")
            replayPath_ = args[i].substr(std::string("--replay=").size());
        else if (i + 1 < args.size())
            replayPath_ = args[i + 1];
    }
    if (!at || replayPath_.empty()) return 0;  // without a file the parser says what is missing
    for (std::size_t i = 1; i < args.size(); ++i)
        for (std::string_view option : kNotWithReplay)
            if (names(args[i], option))
                return std::cerr << "--replay takes the game's options from the recording; leave out " << option
                                 << "\n",
                       2;
    replay_ = load("--replay", replayPath_);
    if (!replay_) return 2;
    std::vector<std::string> recorded;
    for (const engine::ScriptEvent& e : replay_->header()) {
        if (e.verb != engine::ScriptEvent::Verb::Option) continue;
        bool known = std::find(kRecordedOptions.begin(), kRecordedOptions.end(), e.text) != kRecordedOptions.end();
        if (!known || isFlag(e.text) == e.hasValue)
            return std::cerr << "--replay " << replayPath_ << ": line " << e.line << ": a recording cannot carry "
                             << e.text << (e.hasValue ? " with a value" : "") << "\n",
                   2;
        // One argument each, so that a value starting with '-' stays a value.
        recorded.push_back(e.hasValue ? e.text + "=" + e.value : e.text);
    }
    args.insert(args.begin() + 1, recorded.begin(), recorded.end());
    return 0;
}

void Tools::addOptions(CLI::App& app) {
    app.add_option("--input", inputPath_, "scripted input: one event a line, FRAME VERB ARGS (see README.md)");
    app.add_option("--record", recordPath_, "write every input, frame time and network answer of the run to FILE");
    app.add_option("--replay", replayPath_,
                   "play a recording again, with its options (add --headless to run it headless)");
    app.add_option("--log-file", logPath_, "write every debug line, with its frame and game time, to FILE");
}

std::optional<bool> Tools::shakeCamera() const {
    if (!replay_) return std::nullopt;
    const auto& header = replay_->header();
    return std::any_of(header.begin(), header.end(),
                       [](auto& e) { return e.verb == engine::ScriptEvent::Verb::Shake; });
}

// The sink captures this Tools, which therefore has to outlive the engine's last log line. An
// empty path means the option was not given and leaves the log as it is.
int Tools::openLog(engine::Engine& engine) {
    if (logPath_.empty()) return 0;
    logFile_.open(logPath_, std::ios::trunc);
    if (!logFile_) return std::cerr << "--log-file " << logPath_ << ": cannot write it\n", 2;
    // The sink goes with the engine's log; until a session runs the frames,
    // lines are stamped frame 0.
    engine.log().setSink([this](engine::LogLevel level, std::string_view text) {
        // With no engine set, the last values copied are used again.
        if (logEngine_) {
            logFrame_ = logEngine_->frameCount();
            logTime_ = logEngine_->gameClock();
        }
        char stamp[64];
        // Frame 120 at two seconds is stamped "120 2.000 ". snprintf cuts a longer stamp off at
        // the buffer's end.
        std::snprintf(stamp, sizeof stamp, "%llu %.3f ", static_cast<unsigned long long>(logFrame_),
                      static_cast<double>(logTime_));
        logFile_ << stamp << engine::logLevelName(level) << ' ' << oneLine(text) << '\n';
    });
    return 0;
}

// Copies the old engine's frame and time before letting go of it, so lines logged after a session
// ends carry its last frame instead of reading an engine that may be gone.
void Tools::stampLogFrom(const engine::Engine* engine) {
    if (logEngine_) {
        logFrame_ = logEngine_->frameCount();
        logTime_ = logEngine_->gameClock();
    }
    logEngine_ = engine;
}

// ---- Session ----------------------------------------------------------------------

Session::Session(Tools& tools, engine::Engine& engine, engine::Window* window)
    : tools_(tools), engine_(engine), window_(window) {
    tools_.stampLogFrom(&engine_);
}

// The recorder and the player were both given the engine, so they go first, while the log can
// still read its frame and time.
Session::~Session() {
    recorder_.reset();
    player_.reset();
    if (tools_.logFile_.is_open()) tools_.logFile_.flush();
    tools_.stampLogFrom(nullptr);
}

int Session::prepare(const RecordedOptions& recorded) {
    if (tools_.replay_) {
        player_ = std::move(tools_.replay_);
        replaying_ = true;
        for (const engine::ScriptEvent& e : player_->header()) {
            if (e.verb != engine::ScriptEvent::Verb::Screen) continue;
            engine::Vec2 size{static_cast<float>(e.width), static_cast<float>(e.height)};
            if (window_)
                window_->lockScreenSize(size);
            else
                engine_.setScreenSize(size);
        }
        if (window_) {
            // The window shows the replay; the player's own input has no part in it.
            window_->setInputFilter([](engine::Input::Event&) { return false; });
            window_->setFocusSuspends(false);
        }
        player_->answerRequests(engine_);  // and nothing goes to the network
    } else if (!tools_.inputPath_.empty()) {
        player_ = load("--input", tools_.inputPath_);
        if (!player_) return 2;
        for (const engine::ScriptEvent& e : player_->header())
            return std::cerr << "--input " << tools_.inputPath_ << ": line " << e.line
                             << ": that line belongs to a recording; play one with --replay\n",
                   2;
        if (player_->hasAnswers()) player_->answerRequests(engine_);
    }

    if (!tools_.recordPath_.empty()) {
        recordFile_.open(tools_.recordPath_, std::ios::trunc);
        if (!recordFile_) return std::cerr << "--record " << tools_.recordPath_ << ": cannot write it\n", 2;
        recorder_ = std::make_unique<engine::Recorder>(engine_, recordFile_);
        if (!recorded.scene.empty()) recorder_->option("--scene", recorded.scene);
        recorder_->option("--seed", std::to_string(recorded.seed));
        if (recorded.autoplay) recorder_->option("--autoplay");
        recorder_->option("--ads", recorded.ads);
        // A headless run without a clock asks none, and its replay asks none either.
        if (!recorded.timeEndpoint.empty()) recorder_->option("--time-endpoint", recorded.timeEndpoint);
        recorder_->storeContent();
        if (window_) {
            // The screen stays the size it opened at, so that every position
            // written down means the same on replay.
            window_->lockScreenSize(engine_.screenSize());
            recorder_->takeInputOf(*window_);
        }
        engine::Vec2 screen = engine_.screenSize();
        recorder_->screen(static_cast<int>(screen.x), static_cast<int>(screen.y));
        if (window_) recorder_->shake();  // the window's vibration shakes the camera
    }
    return 0;
}

// When a scripted run is also being recorded, the player gets a callback that passes events on to
// the recorder. Otherwise the callback stays empty.
bool Session::beforeFrame(std::string& error) {
    if (!player_) return true;
    std::function<void(const engine::ScriptEvent&)> handed;
    if (recorder_) handed = [this](const engine::ScriptEvent& e) { recorder_->handed(e); };
    return player_->beforeFrame(engine_, handed, error);
}

int Session::run(const RunLength& length) {
    const bool replaying = replaying_;
    long total = length.frames;
    if (replaying) {
        long recorded = static_cast<long>(player_->lastFrame());
        total = total >= 0 ? std::min(total, recorded) : recorded;
    }
    const float headlessTime = length.frameTime > 0 ? length.frameTime : 1.0f / 60.0f;
    if (!window_ && total < 0)
        total = length.seconds >= 0 ? static_cast<long>(std::ceil(length.seconds / headlessTime - 1e-6))
                                    : 60 * 60;  // without a limit a headless run plays one minute

    const auto start = std::chrono::steady_clock::now();
    for (long ran = 0; total < 0 || ran < total; ++ran) {
        if (window_ && !replaying && length.seconds >= 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= length.seconds)
            break;
        std::string error;
        if (!beforeFrame(error)) {
            std::string source = replaying ? "--replay " + tools_.replayPath_ : "--input " + tools_.inputPath_;
            engine_.log().error(source + ": " + error);
            std::cerr << source << ": " << error << "\n";
            failed_ = true;
            return 1;
        }
        std::optional<float> given = player_ ? player_->frameTime(engine_.frameCount() + 1) : std::nullopt;
        bool more;
        if (window_) {
            if (given)
                more = window_->step(*given);
            else if (length.frameTime > 0)
                more = window_->step(length.frameTime);
            else
                more = window_->step();
        } else {
            engine_.frame(given.value_or(headlessTime));
            more = !engine_.quitRequested();
        }
        if (recorder_) recorder_->frameDone();
        // A run that dies leaves its log up to the frame before.
        if (tools_.logFile_.is_open()) tools_.logFile_.flush();
        if (!more) break;
    }
    return 0;
}

int Session::finish() {
    int status = 0;
    if (recorder_) {
        recorder_->finish();
        // A stream that failed stays failed, so one test after finish() also catches earlier
        // writes.
        if (!recordFile_) status = (std::cerr << "--record " << tools_.recordPath_ << ": writing failed\n", 1);
        recorder_.reset();
    }
    if (!player_) return status;
    const std::uint64_t frame = engine_.frameCount();
    const bool replaying = replaying_;
    // Left-over events are normal for a shortened replay or a failed script, so only a completed
    // --input run mentions them, and its status stays the same.
    if (std::size_t left = player_->eventsAfter(frame); left > 0 && !replaying && !failed_)
        std::cerr << "--input " << tools_.inputPath_ << ": " << left << " events come after the last frame (" << frame
                  << ") and were not used\n";
    if (std::size_t stray = player_->answersNotAskedFor(frame); stray > 0)
        engine_.log().warning("Replay: " + std::to_string(stray) + " network answers found no request at their frame");
    if (replaying) {
        auto recorded = player_->recordedHash();
        const std::string reached = engine::hashText(engine::stateHash(engine_));
        // Only a replay that ran as far as its recording can be held to its hash.
        if (recorded && !failed_ && frame == player_->lastFrame() && *recorded != reached) {
            std::cerr << "--replay " << tools_.replayPath_ << ": the replay ended in another state than the recording "
                      << "(hash " << reached << ", recorded " << *recorded << ")\n";
            status = 1;
        }
    }
    return status;
}
