// For front ends.
// The one frame loop: headless at a fixed frame time, in the desktop window in
// real time (or at a fixed or recorded frame time), in a page on the
// browser's animation frames. Its callers hook in before a frame (scripted
// input), after it (the recorder) and to stop it. Run::play (launch.hpp),
// HeadlessRuntime and the campaign's workers run their frames here.
#pragma once

#include <functional>
#include <optional>

namespace engine {

class Engine;
class Window;

struct FrameLoopLength {
    long frames = -1;       // stop after this many frames; -1: no limit
    double seconds = -1;    // in the window, stop after this much real time; -1: no limit
    float frameTime = 0;    // > 0: this frame time instead of the real one (headless: 1/60 unless given)
    bool untilQuit = true;  // a quit request ends the loop
};

struct FrameLoopHooks {
    // Before each frame; false ends the loop without the frame.
    std::function<bool()> beforeFrame;
    // The frame time to play for the coming frame, when it was recorded.
    std::function<std::optional<float>()> recordedFrameTime;
    // After each frame; false ends the loop.
    std::function<bool()> afterFrame;
    // Once the loop has ended, with the frames it ran.
    std::function<void(long frames)> ended;
};

// Runs the frames of `engine` (in `window`, or headless when it is null).
// Returns the frames run. In a page the browser runs them: this returns 0 at
// once and `ended` tells when they are over.
long runFrameLoop(Engine& engine, Window* window, const FrameLoopLength& length, FrameLoopHooks hooks = {});

}  // namespace engine
