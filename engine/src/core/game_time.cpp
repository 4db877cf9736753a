#include "core/game_time.hpp"

#include <engine/engine.hpp>

#include <algorithm>

namespace engine {

FrameTiming advanceGameTime(const GameTime& before, float realDeltaSeconds, float timeScale, bool suspended) {
    FrameTiming t;
    // A clock that steps back counts as no time; a stall (a breakpoint, a
    // dragged window) as a third of a second, so nothing jumps across the field.
    t.realTime = std::min(std::max(realDeltaSeconds, 0.0f), Engine::kMaxFrameTime);
    t.frameTime = suspended ? 0.0f : std::min(t.realTime * timeScale, Engine::kMaxFrameTime);
    t.after.clock = before.clock + t.frameTime;
    // Steps are taken while a whole step is due (within the tolerance); what
    // is left over waits for the next frame.
    double carry = before.physicsCarry + t.frameTime;
    while (carry + kTimeEpsilon >= Engine::kPhysicsStep) {
        carry -= Engine::kPhysicsStep;
        ++t.physicsSteps;
    }
    t.after.physicsCarry = carry;
    return t;
}

}  // namespace engine
