// The run's tools on the command line: --input (scripted input), --record and
// --replay (a game written down and played again) and --log-file (every debug
// line with its frame and game time). Tools lives for the whole of main();
// a Session lives beside the engine, owns the frame loop in the window or
// headless (so that scripts and recordings see every frame) and lets go of
// the engine before it goes.
#pragma once

#include <engine/engine.hpp>
#include <engine/recording.hpp>
#include <engine/window.hpp>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a recording keeps of the command line, so that its replay starts the same game.
struct RecordedOptions {
    std::string scene;  // as given; empty for the first scene
    std::uint64_t seed = 0;
    bool autoplay = false;
    std::string ads;
    std::string timeEndpoint;
};

struct RunLength {
    long frames = -1;     // -1: not given
    double seconds = -1;  // -1: not given (game time headless, real time in the window)
    float frameTime = 0;  // > 0: a fixed frame time
};

class Tools {
public:
    // --replay FILE: puts the recording's options in front of the command
    // line's own. Returns an exit status: 0 to go on.
    int expandReplay(std::vector<std::string>& args);
    void addOptions(CLI::App& app);

    bool replaying() const { return replay_ != nullptr; }
    // What vibration does to the camera: what the recording did, when replaying.
    std::optional<bool> shakeCamera() const;

    // --log-file, into the engine's log, before anything logs. Returns an exit status.
    int openLog(engine::Engine& engine);
    // Log lines take their frame and game time from `engine` while it is set.
    void stampLogFrom(const engine::Engine* engine);

private:
    friend class Session;
    std::string inputPath_, recordPath_, replayPath_, logPath_;
    std::unique_ptr<engine::ScriptPlayer> replay_;
    std::ofstream logFile_;
    const engine::Engine* logEngine_ = nullptr;
    std::uint64_t logFrame_ = 0;
    float logTime_ = 0;
};

class Session {
public:
    Session(Tools& tools, engine::Engine& engine, engine::Window* window);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Before the first scene loads: reads the script, starts the recording,
    // stands in for the network. Returns an exit status.
    int prepare(const RecordedOptions& recorded);
    // Runs the frames. Returns an exit status (non-zero when a script fails).
    int run(const RunLength& length);
    // After the last frame: the recording's end, the replay's check. Returns an exit status.
    int finish();

private:
    bool beforeFrame(std::string& error);

    Tools& tools_;
    engine::Engine& engine_;
    engine::Window* window_;
    std::unique_ptr<engine::ScriptPlayer> player_;  // the replay or the --input script
    std::ofstream recordFile_;
    std::unique_ptr<engine::Recorder> recorder_;
    bool replaying_ = false;
    bool failed_ = false;  // a script stopped the run
};
