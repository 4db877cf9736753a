// For front ends and tests.
// Playing scripts and recordings into a run, and recording what a run gets
// from outside (see input_script.hpp for the format). A front end owns the
// loop: before each frame the player hands over that frame's input, the frame
// runs with the time the script gives it (if any), then the recorder writes
// the frame down.
//
//   ScriptPlayer player(parseScript(text).events);
//   player.answerRequests(engine);              // if it carries http lines
//   while (...) {
//       if (!player.beforeFrame(engine, nullptr, error)) break;
//       engine.frame(player.frameTime(engine.frameCount() + 1).value_or(1 / 60.0f));
//   }
//
// A recording holds only what came from outside the game: the player's
// pointer and keys (or a script's), focus changes, frame times and network
// answers. What the game makes itself (a bot's presses included) it makes
// again when replayed, so a replay ends in the same state.
#pragma once

#include <engine/input_script.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Window;

class ScriptPlayer {
public:
    // Events in any order; each frame's keep the order of their lines.
    explicit ScriptPlayer(std::vector<ScriptEvent> events);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Hands the engine the input of the frame about to run (frameCount() + 1),
    // telling `handed` (when set) of each event as it goes. False, with
    // `error`, at a click that cannot be made: the run is to stop there. A
    // click on a control whose panel's press guard holds waits, with the
    // events after it, until the guard ends (a debug line says so).
    bool beforeFrame(Engine& engine, const std::function<void(const ScriptEvent&)>& handed, std::string& error);
    // The time the script gives frame `frame`.
    std::optional<float> frameTime(std::uint64_t frame) const;

    // The script's http lines answer the engine's requests, each at the end of
    // its frame; nothing goes to the network. Only for a script that has any.
    bool hasAnswers() const;
    void answerRequests(Engine& engine);
    // Answers whose frame has passed without a request for their address
    // (a replay that went another way than its recording).
    std::size_t answersNotAskedFor(std::uint64_t frame) const;

    // The header (frame 0) and the last frame any line names.
    const std::vector<ScriptEvent>& header() const { return header_; }
    std::uint64_t lastFrame() const { return lastFrame_; }
    // The hash a recording ended with, if it says.
    std::optional<std::string> recordedHash() const { return hash_; }
    // Input events of frames after `frame`: never handed over in a run that ends there.
    std::size_t eventsAfter(std::uint64_t frame) const;

private:
    std::vector<ScriptEvent> input_;    // by frame
    std::vector<ScriptEvent> answers_;  // by frame
    std::vector<bool> answered_;
    std::vector<ScriptEvent> header_;
    std::vector<std::pair<std::uint64_t, float>> times_;  // by frame
    std::optional<std::string> hash_;
    std::uint64_t lastFrame_ = 0;
    std::size_t next_ = 0;
    int waitingLine_ = 0;  // the click that waits for a press guard, logged once
    Engine* answering_ = nullptr;
};

class Recorder {
public:
    // Writes to `out`, which must outlive the recorder; each frame is flushed
    // as it ends, so that a run that dies leaves every frame before.
    Recorder(Engine& engine, std::ostream& out);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Header lines, before the first frame.
    void option(const std::string& name);
    void option(const std::string& name, const std::string& value);
    void screen(int width, int height);
    void shake();
    // Every option that writes the store's present content back (--pref-int,
    // --pref-float, --pref-text), so that a replay starts from it.
    void storeContent();

    // The player's pointer and keys in the window are written down in
    // reference pixels and handed to the engine from there, exactly as a
    // replay will hand them over. The window's screen must be locked.
    void takeInputOf(Window& window);
    // An event the run got from a script just now.
    void handed(const ScriptEvent& event);
    // After each frame: a change of focus and the frame's time.
    void frameDone();
    // The state reached, once the last frame has run.
    void finish();

private:
    void write(const ScriptEvent& event);
    Engine& engine_;
    std::ostream& out_;
    bool focusLost_ = false;
};

}  // namespace engine
