/*
 * A touch sets the glow's direction at once but only reads the guard, so touches within the delay
 * get the same answer.
 */
#include "player/wallGlow.hpp"

#include "common/looks.hpp"

#include <engine/behaviour.hpp>

namespace wallGlow {

void touch(engine::Behaviour& hero, bool guard, bool& lit, bool litOnFirstTouch, float delay,
           std::string_view lowerGuard, std::string_view raiseGuard) {
    lit = guard ? litOnFirstTouch : !litOnFirstTouch;
    hero.schedule(guard ? lowerGuard : raiseGuard, delay);
}

void ramp(bool lit, float& value, float rise, float fall, float dt, engine::Material* material) {
    if (lit) {
        // Tested before the step, so the value can end slightly above 1.
        if (value <= 1) value += rise * dt;
    } else {
        if (value >= 0.1f) value -= fall * dt;
    }
    if (material) material->setFloat(looks::glow, value);
}

}  // namespace wallGlow
