// Game time: how a frame's real time becomes game time and physics steps.
// One pure function holds every rule of it (the time scale, suspension, the
// cap on a long frame, the physics steps' carry-over), so that a table of cases
// tests them all; the engine's frame calls it first and keeps what it returns.
#pragma once

namespace engine {

// Tolerance on game-time comparisons, so that 25 frames of 0.02 s reach a
// call due at 0.5 s despite float rounding.
inline constexpr double kTimeEpsilon = 1e-6;

// What game time carries from one frame to the next.
struct GameTime {
    double clock = 0;         // the game clock: the sum of frame times
    double physicsCarry = 0;  // game time not yet taken by a physics step
};

struct FrameTiming {
    float realTime = 0;    // the frame's real time, capped (overlays, menus shown in a pause)
    float frameTime = 0;   // its game time: real time x time scale, capped; 0 while suspended
    int physicsSteps = 0;  // physics steps of 0.02 s due in this frame
    GameTime after;        // game time at the end of the frame
};

FrameTiming advanceGameTime(const GameTime& before, float realDeltaSeconds, float timeScale, bool suspended);

}  // namespace engine
