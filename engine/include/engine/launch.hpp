// For front ends, and for the app hooks a launch calls (the content's boot hooks, the bot).
// One run of the game, however it starts: what a Launch is, read from the
// desktop's command line or from the page's address by the same table of
// options (the same checks, the same messages), and boot(), which turns a
// Launch into a running engine with the app's hooks (settings, scenes, the
// bot). The desktop's main, the page's main, the campaign's workers and the
// test fixtures start the game through here; the frames then run in the one
// frame loop (frame_loop.hpp), which Run::play drives.
#pragma once

#include <engine/platform.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class Window;

struct Launch {
    bool fromPage = false;  // read from a page's address
    bool headless = false;
    std::string scene;  // by name or build index; empty: the first scene
    std::optional<std::uint64_t> seed;
    // Written to the store before the first scene, in this order.
    std::vector<std::pair<std::string, std::int32_t>> prefInts;
    std::vector<std::pair<std::string, float>> prefFloats;
    std::vector<std::pair<std::string, std::string>> prefTexts;
    std::string input;   // scripted input: a file (in a page, an address of the page's own)
    std::string replay;  // a recording to play again: a file or, in a page, an address
    bool record = false;
    std::string recordPath;  // empty while recording: kept in memory (a page's recording)
    std::string ads = "ready";
    std::optional<std::string> timeEndpoint;
    float timeout = 0;  // seconds a network request may take; 0: the client's own
    bool autoplay = false;
    bool log = false;
    long frames = -1;     // -1: not given
    double seconds = -1;  // -1: not given
    float frameTime = 0;  // > 0: a fixed frame time
    std::string dump;     // FILE or "-"
    std::string screenshot, logFile, store, settings;
    int windowWidth = 0, windowHeight = 0;  // 0: where the window was last closed
    // The options as given, as command-line arguments, so that a recording's
    // own options can be put in front of them.
    std::vector<std::string> args;
};

struct LaunchParse {
    std::optional<Launch> launch;
    int status = 0;       // the exit status when there is no launch (0 after --help)
    std::string message;  // why it was refused, or the help; ends with a line break
};

// The command line without the program's name.
LaunchParse parseCommandLine(const std::vector<std::string>& args);
// A page's query ("?scene=Game&autoplay", the '?' optional), read by the same
// table. `origin` is the page's own ("https://host:port"): scripts and
// recordings come from there only.
LaunchParse parsePageAddress(std::string_view query, std::string_view origin);

// Every script and recording the engine plays is read from a file through here:
// a regular file of at most 16 MiB. False, with the reason in `text`, when not.
bool readLaunchFile(const std::string& path, std::string& text);

// What the app's settings say where the launch leaves it open.
struct LaunchSettings {
    std::string storePath;         // the settings file's store ("": in memory)
    std::string defaultStorePath;  // a window's store when the settings name none
    std::string timeEndpoint;      // the network clock
    std::string windowPlaceFile;   // where the window keeps its place between runs
};

// What the game adds to the engine's start.
struct BootHooks {
    PlatformOptions platform{};  // the platform's own (a phone's vibrator); the launch sets the rest
    // Reads the app's settings, before any module is in (the log is).
    std::function<LaunchSettings(Engine&, const Launch&)> readSettings;
    // After the modules: the app's settings as the launch resolved them, its scenes.
    std::function<void(Engine&, const LaunchSettings&)> install;
    // --autoplay: lets the bot play.
    std::function<void(Engine&)> addBot;
    // Where the script or recording the launch names is read from: the file
    // itself, or (a page) the copy fetched from its address before the start.
    std::function<std::string(const std::string& given)> fileOf;
    // What the player is told when no window opens.
    std::string noWindow = "bladefling: no window could be opened (no display?); try --headless";
    // Runs the next step of bootInSteps: a page runs each in an animation
    // frame of its own, so that no task of its start blocks it for long.
    // Without it (and always for boot()), each step follows at once.
    std::function<void(std::function<void()> step)> later;
    // Work the first scene will ask for, done ahead of it, a step each (a
    // page's start): each must leave what the scene would have made itself.
    std::vector<std::function<void()>> ahead;
};

// A booted game: the engine with its first scene loaded, and the run's tools
// (scripted input, recording, replay, the log file).
class Run {
public:
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    Engine& engine();
    Window* window();  // null headless
    const Launch& launch() const;

    // Plays the frames in the frame loop. `ended` gets the exit status once
    // the last frame has run: before play returns, or in a page after it.
    void play(std::function<void(int status)> ended);
    // Plays the frames and finishes; the exit status (not for a page).
    int playToEnd();
    // After the last frame: the recording's end, the replay's check, the
    // screenshot and the dump. Returns an exit status.
    int finish();
    // For a process that ends right after it, without tearing the game down
    // (the system frees what it holds): the window's place kept, the store
    // saved and closed, the recording and the log file written out.
    void closeForExit();
    // The recording so far, when it is kept in memory.
    std::string recording() const;
    bool replayEnded() const;

    struct State;

private:
    friend struct BootSteps;
    explicit Run(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

struct BootResult {
    std::unique_ptr<Run> run;
    int status = 0;       // when there is no run
    std::string message;  // why not; ends with a line break
};

// Reads the launch's script and recording (Launch::input, Launch::replay) and
// starts the game: engine, settings, modules, stored values, scenes, bot,
// tools, first scene.
BootResult boot(const Launch& launch, const BootHooks& hooks);
// The same in steps, each handed to hooks.later; `done` is told the result
// after the last step, or after the one that refused the launch.
void bootInSteps(const Launch& launch, const BootHooks& hooks, std::function<void(BootResult)> done);

}  // namespace engine
