// boot(): a Launch made into a running game, and the run's tools around the
// frame loop: scripted input, the recording, the replay and the log file.
#include <engine/engine.hpp>
#include <engine/frame_loop.hpp>
#include <engine/launch.hpp>
#include <engine/log.hpp>
#include <engine/random.hpp>
#include <engine/recording.hpp>
#include <engine/state_dump.hpp>
#include <engine/store.hpp>
#include <engine/window.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace engine {

LaunchParse parseLaunchArgs(const std::vector<std::string>& args, bool checkReplay);

namespace {

// The options a recording may carry: the ones that shape the game. Nothing
// that names a file or a place to write goes in or comes out of one, so a
// recording someone sends cannot make a replay touch anything but itself.
constexpr std::array<std::string_view, 8> kRecordedOptions = {
    "--scene", "--seed", "--pref-int", "--pref-float", "--pref-text", "--autoplay", "--ads", "--time-endpoint"};
bool isFlag(std::string_view name) { return name == "--autoplay"; }

std::string oneLine(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}

}  // namespace

struct Run::State {
    Launch launch;
    // Outlives the engine, whose last lines go there too, stamped with the last frame.
    std::ofstream logFile;
    const Engine* stampFrom = nullptr;
    std::uint64_t stampFrame = 0;
    float stampTime = 0;
    std::unique_ptr<Engine> engine;
    Window* window = nullptr;
    std::unique_ptr<ScriptPlayer> player;  // the replay or the --input script
    bool replaying = false;
    std::unique_ptr<std::ostream> recordOut;
    std::unique_ptr<Recorder> recorder;
    bool failed = false;  // a script stopped the run
    bool finished = false;
    bool replayEnded = false;

    ~State() {
        recorder.reset();
        player.reset();
        if (stampFrom) {
            stampFrame = stampFrom->frameCount();
            stampTime = stampFrom->gameClock();
            stampFrom = nullptr;
        }
        if (logFile.is_open()) logFile.flush();
    }

    std::string source() const { return replaying ? "--replay " + launch.replay : "--input " + launch.input; }
};

Run::Run(std::unique_ptr<State> state) : s_(std::move(state)) {}

Run::~Run() = default;

Engine& Run::engine() { return *s_->engine; }
Window* Run::window() { return s_->window; }
const Launch& Run::launch() const { return s_->launch; }
bool Run::replayEnded() const { return s_->replayEnded; }

std::string Run::recording() const {
    auto* memory = dynamic_cast<std::ostringstream*>(s_->recordOut.get());
    return memory ? memory->str() : std::string();
}

namespace {

BootResult refuse(int status, std::string message) {
    BootResult out;
    out.status = status;
    out.message = std::move(message) + "\n";
    return out;
}

// A script or a recording, read and parsed; an error names it and the line.
std::unique_ptr<ScriptPlayer> load(const char* option, const std::string& given, const BootHooks& hooks,
                                   std::string& error) {
    std::string text;
    if (!readLaunchFile(hooks.fileOf ? hooks.fileOf(given) : given, text)) {
        error = std::string(option) + " " + given + ": " + text;
        return nullptr;
    }
    ParsedScript parsed = parseScript(text);
    if (!parsed.error.empty()) {
        error = std::string(option) + " " + given + ": " + parsed.error;
        return nullptr;
    }
    return std::make_unique<ScriptPlayer>(std::move(parsed.events));
}

void writePrefs(KeyValueStore& store, const Launch& l) {
    auto step = store.transaction();
    for (auto& [key, value] : l.prefInts) store.setInt(key, value);
    for (auto& [key, value] : l.prefFloats) store.setFloat(key, value);
    for (auto& [key, value] : l.prefTexts) store.setText(key, value);
}

}  // namespace

// The boot's steps and what they hand on. Each step is short or one piece
// of work that cannot be cut (opening the store, the window and its GL
// context, its renderer; the first scene), so that a page can run them in
// animation frames of their own: the steps run in the same order, with
// nothing between them that the game sees, however they are spread.
struct BootSteps {
    std::unique_ptr<Run::State> s = std::make_unique<Run::State>();
    BootHooks hooks;
    std::function<void(BootResult)> done;
    LaunchSettings settings;
    PlatformOptions options;
    std::uint64_t runSeed = 0;
    int sceneIndex = 0;
    std::size_t next = 0;

    // The fixed steps, the work done ahead of the first scene, the first scene.
    std::size_t stepCount() const { return 7 + hooks.ahead.size(); }
    std::optional<BootResult> step(std::size_t i) {
        switch (i) {
            case 0: return prepare();
            case 1: return install(InstallPart::Store);
            case 2: return install(InstallPart::Modules);
            case 3: return install(InstallPart::Window);
            case 4: return install(InstallPart::Renderer);
            case 5: return setUp();
            default:
                if (i - 6 < hooks.ahead.size()) {
                    hooks.ahead[i - 6]();
                    return std::nullopt;
                }
                return firstScene();
        }
    }

    static void advance(const std::shared_ptr<BootSteps>& b) {
        if (std::optional<BootResult> refused = b->step(b->next++)) {
            // What a refused boot made goes before it is told: the engine and its window too.
            b->s.reset();
            return b->done(std::move(*refused));
        }
        if (b->next == b->stepCount()) {
            BootResult out;
            out.run.reset(new Run(std::move(b->s)));
            return b->done(std::move(out));
        }
        if (b->hooks.later)
            b->hooks.later([b] { advance(b); });
        else
            advance(b);
    }

    // The script or recording, the engine and its log, the settings, the seed.
    std::optional<BootResult> prepare() {
        const Launch given = s->launch;
        std::string error;
        // A replay: its recording's options go in front of the run's own.
        if (!given.replay.empty()) {
            s->player = load("--replay", given.replay, hooks, error);
            if (!s->player) return refuse(2, error);
            std::vector<std::string> args;
            for (const ScriptEvent& e : s->player->header()) {
                if (e.verb != ScriptEvent::Verb::Option) continue;
                bool known =
                    std::find(kRecordedOptions.begin(), kRecordedOptions.end(), e.text) != kRecordedOptions.end();
                if (!known || isFlag(e.text) == e.hasValue)
                    return refuse(2, "--replay " + given.replay + ": line " + std::to_string(e.line) +
                                         ": a recording cannot carry " + e.text + (e.hasValue ? " with a value" : ""));
                args.push_back(e.hasValue ? e.text + "=" + e.value : e.text);
            }
            args.insert(args.end(), given.args.begin(), given.args.end());
            LaunchParse merged = parseLaunchArgs(args, false);
            if (!merged.launch) {
                BootResult out;
                out.status = merged.status;
                out.message = merged.message;
                return out;
            }
            merged.launch->fromPage = given.fromPage;
            merged.launch->record = given.record;
            merged.launch->recordPath = given.recordPath;
            s->launch = std::move(*merged.launch);
            s->replaying = true;
        } else if (!given.input.empty()) {
            s->player = load("--input", given.input, hooks, error);
            if (!s->player) return refuse(2, error);
            for (const ScriptEvent& e : s->player->header())
                return refuse(2, "--input " + given.input + ": line " + std::to_string(e.line) +
                                     ": that line belongs to a recording; play one with --replay");
        }
        const Launch& l = s->launch;

        s->engine = std::make_unique<Engine>();
        Engine& engine = *s->engine;
        engine.log().setEcho(l.log);
        if (!l.logFile.empty()) {
            s->logFile.open(l.logFile, std::ios::trunc);
            if (!s->logFile) return refuse(2, "--log-file " + l.logFile + ": cannot write it");
            // Until the frames run, lines are stamped frame 0.
            Run::State* state = s.get();
            state->stampFrom = &engine;
            engine.log().setSink([state](LogLevel level, std::string_view text) {
                if (state->stampFrom) {
                    state->stampFrame = state->stampFrom->frameCount();
                    state->stampTime = state->stampFrom->gameClock();
                }
                char stamp[64];
                std::snprintf(stamp, sizeof stamp, "%llu %.3f ", static_cast<unsigned long long>(state->stampFrame),
                              static_cast<double>(state->stampTime));
                state->logFile << stamp << logLevelName(level) << ' ' << oneLine(text) << '\n';
            });
        }

        settings = hooks.readSettings ? hooks.readSettings(engine, l) : LaunchSettings{};
        if (l.timeEndpoint) settings.timeEndpoint = *l.timeEndpoint;
        // Tests and bots stay off the network unless told where the clock is.
        else if (l.headless)
            settings.timeEndpoint.clear();
        if (!l.store.empty())
            settings.storePath = l.store;
        else if (l.headless)
            settings.storePath.clear();  // a headless run keeps its store in memory unless told otherwise
        else if (settings.storePath.empty())
            settings.storePath = settings.defaultStorePath;
        // A replay starts from the store its recording wrote down, in memory:
        // nobody's progress is touched, whatever the settings file says.
        if (s->replaying) settings.storePath.clear();

        const auto clockSeed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        runSeed = l.seed.value_or(clockSeed);
        engine.random().seed(runSeed);

        options = hooks.platform;
        options.headless = l.headless;
        options.storePath = settings.storePath;
        options.ads.mode = parseAdMode(l.ads).value_or(AdMode::Ready);
        if (l.timeout > 0) options.http.timeoutSeconds = l.timeout;
        // A picture that follows the machine's speed for a player; a run that
        // fixes its frame time, replays or takes a screenshot draws the same
        // picture on any machine.
        options.adaptiveResolution = l.frameTime <= 0 && l.screenshot.empty() && !s->replaying;
        if (l.windowWidth > 0) {
            options.windowWidth = l.windowWidth;
            options.windowHeight = l.windowHeight;
        } else if (!l.headless) {
            options.windowPlaceFile = settings.windowPlaceFile;
        }
        if (s->replaying) {
            const auto& header = s->player->header();
            options.shakeCamera =
                std::any_of(header.begin(), header.end(), [](auto& e) { return e.verb == ScriptEvent::Verb::Shake; });
        }
        return std::nullopt;
    }

    // The store, the modules, the window, its renderer: a step each.
    std::optional<BootResult> install(InstallPart part) {
        installModules(*s->engine, options, part);
        return std::nullopt;
    }

    // The app's part, the stored values, the bot, and the run's tools.
    std::optional<BootResult> setUp() {
        const Launch& l = s->launch;
        Engine& engine = *s->engine;
        if (hooks.install) hooks.install(engine, settings);
        writePrefs(engine.store(), l);
        if (l.autoplay && hooks.addBot) hooks.addBot(engine);

        if (!l.scene.empty()) {
            if (l.scene.find_first_not_of("0123456789") == std::string::npos) {
                sceneIndex = static_cast<int>(std::stol(l.scene));  // the parser held it to 32 bits
            } else {
                sceneIndex = engine.sceneIndexOf(l.scene);
                if (sceneIndex < 0) return refuse(2, "--scene: no scene named " + l.scene);
            }
        }
        s->window = l.headless ? nullptr : Window::of(engine);
        if (!l.headless && !s->window) return refuse(1, hooks.noWindow);
        Window* window = s->window;

        if (s->replaying) {
            for (const ScriptEvent& e : s->player->header()) {
                if (e.verb != ScriptEvent::Verb::Screen) continue;
                Vec2 size{static_cast<float>(e.width), static_cast<float>(e.height)};
                if (window)
                    window->lockScreenSize(size);
                else
                    engine.setScreenSize(size);
            }
            if (window) {
                // The window shows the replay; the player's own input has no part in it.
                window->setInputFilter([](Input::Event&) { return false; });
                window->setFocusSuspends(false);
            }
            s->player->answerRequests(engine);  // and nothing goes to the network
        } else if (s->player && s->player->hasAnswers()) {
            s->player->answerRequests(engine);
        }

        if (l.record) {
            if (l.recordPath.empty()) {
                s->recordOut = std::make_unique<std::ostringstream>();
            } else {
                auto file = std::make_unique<std::ofstream>(l.recordPath, std::ios::trunc);
                if (!*file) return refuse(2, "--record " + l.recordPath + ": cannot write it");
                s->recordOut = std::move(file);
            }
            s->recorder = std::make_unique<Recorder>(engine, *s->recordOut);
            Recorder& r = *s->recorder;
            if (!l.scene.empty()) r.option("--scene", l.scene);
            r.option("--seed", std::to_string(runSeed));
            if (l.autoplay) r.option("--autoplay");
            r.option("--ads", l.ads);
            // A headless run without a clock asks none, and its replay asks none either.
            if (!settings.timeEndpoint.empty()) r.option("--time-endpoint", settings.timeEndpoint);
            r.storeContent();
            if (window) {
                // The screen stays the size it opened at, so that every position
                // written down means the same on replay.
                window->lockScreenSize(engine.screenSize());
                r.takeInputOf(*window);
            }
            Vec2 screen = engine.screenSize();
            r.screen(static_cast<int>(screen.x), static_cast<int>(screen.y));
            if (options.shakeCamera.value_or(window != nullptr)) r.shake();  // vibration shakes the camera
        }
        return std::nullopt;
    }

    std::optional<BootResult> firstScene() {
        Engine& engine = *s->engine;
        engine.loadScene(sceneIndex);
        if (engine.activeSceneIndex() != sceneIndex)
            return refuse(2, "--scene: no scene with build index " + std::to_string(sceneIndex));
        return std::nullopt;
    }
};

void bootInSteps(const Launch& launch, const BootHooks& hooks, std::function<void(BootResult)> done) {
    auto b = std::make_shared<BootSteps>();
    b->s->launch = launch;
    b->hooks = hooks;
    b->done = std::move(done);
    BootSteps::advance(b);
}

BootResult boot(const Launch& launch, const BootHooks& hooks) {
    BootHooks now = hooks;
    now.later = nullptr;
    BootResult out;
    bootInSteps(launch, now, [&out](BootResult r) { out = std::move(r); });
    return out;
}

void Run::play(std::function<void(int status)> ended) {
    State& s = *s_;
    long total = s.launch.frames;
    if (s.replaying) {
        long recorded = static_cast<long>(s.player->lastFrame());
        total = total >= 0 ? std::min(total, recorded) : recorded;
    }
    const float headlessTime = s.launch.frameTime > 0 ? s.launch.frameTime : 1.0f / 60.0f;
    if (!s.window && total < 0)
        total = s.launch.seconds >= 0 ? static_cast<long>(std::ceil(s.launch.seconds / headlessTime - 1e-6))
                                      : 60 * 60;  // without a limit a headless run plays one minute
    FrameLoopLength length;
    length.frames = total;
    length.seconds = s.replaying ? -1 : s.launch.seconds;
    length.frameTime = s.launch.frameTime;

    FrameLoopHooks hooks;
    if (s.player) {
        hooks.beforeFrame = [&s] {
            std::string error;
            std::function<void(const ScriptEvent&)> handed;
            if (s.recorder) handed = [&s](const ScriptEvent& e) { s.recorder->handed(e); };
            if (s.player->beforeFrame(*s.engine, handed, error)) return true;
            s.engine->log().error(s.source() + ": " + error);
            std::cerr << s.source() << ": " << error << "\n";
            s.failed = true;
            return false;
        };
        hooks.recordedFrameTime = [&s] { return s.player->frameTime(s.engine->frameCount() + 1); };
    }
    hooks.afterFrame = [&s] {
        if (s.recorder) s.recorder->frameDone();
        // A run that dies leaves its log up to the frame before.
        if (s.logFile.is_open()) s.logFile.flush();
        return true;
    };
    hooks.ended = [this, ended = std::move(ended)](long) {
        if (s_->replaying) s_->replayEnded = true;
        if (ended) ended(s_->failed ? 1 : 0);
    };
    runFrameLoop(*s.engine, s.window, length, std::move(hooks));
}

int Run::playToEnd() {
    int status = 0;
    play([&status](int s) { status = s; });
    if (int rc = finish()) status = rc;
    return status;
}

int Run::finish() {
    State& s = *s_;
    if (s.finished) return 0;
    s.finished = true;
    Engine& engine = *s.engine;
    int status = 0;
    if (s.window && !s.launch.screenshot.empty() && !s.window->saveScreenshot(s.launch.screenshot)) status = 1;
    if (!s.window && !s.launch.screenshot.empty())
        std::cerr << "--screenshot needs a window; nothing was rendered headless\n";
    if (s.recorder) {
        s.recorder->finish();
        if (!*s.recordOut) status = (std::cerr << "--record " << s.launch.recordPath << ": writing failed\n", 1);
        if (!s.launch.recordPath.empty()) s.recorder.reset();
    }
    if (s.player) {
        const std::uint64_t frame = engine.frameCount();
        if (std::size_t left = s.player->eventsAfter(frame); left > 0 && !s.replaying && !s.failed)
            std::cerr << "--input " << s.launch.input << ": " << left << " events come after the last frame (" << frame
                      << ") and were not used\n";
        if (std::size_t stray = s.player->answersNotAskedFor(frame); stray > 0)
            engine.log().warning("Replay: " + std::to_string(stray) +
                                 " network answers found no request at their frame");
        if (s.replaying) {
            auto recorded = s.player->recordedHash();
            const std::string reached = hashText(stateHash(engine));
            // Only a replay that ran as far as its recording can be held to its hash.
            if (recorded && !s.failed && frame == s.player->lastFrame() && *recorded != reached) {
                std::cerr << "--replay " << s.launch.replay << ": the replay ended in another state than the recording "
                          << "(hash " << reached << ", recorded " << *recorded << ")\n";
                status = 1;
            }
        }
    }
    if (!s.launch.dump.empty()) {
        auto json = stateDump(engine);
        if (s.launch.dump == "-") {
            std::cout << json << "\n";
        } else {
            std::ofstream out(s.launch.dump);
            out << json << "\n";
            if (!out) return std::cerr << "cannot write " << s.launch.dump << "\n", 1;
        }
    }
    return status;
}

void Run::closeForExit() {
    State& s = *s_;
    if (s.window) s.window->savePlace();
    // What it still owes the disk is written as the store closes, and its
    // lock goes with it; what is logged meanwhile still reaches the log file.
    s.engine->setStore(KeyValueStore::inMemory());
    if (s.recordOut) s.recordOut->flush();
    if (s.logFile.is_open()) s.logFile.flush();
}

}  // namespace engine
