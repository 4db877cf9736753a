/*
 * Writes the glow for t before advancing it by 0.5 per second, so the first frame shows the
 * starting value.
 */
#include "player/sahderCTRL.hpp"

#include "common/looks.hpp"

void sahderCTRL::frameStep() {
    float v = engine::lerp(0.0f, 1.0f, t);
    t += 0.5f * frameTime();
    if (mat) mat->setFloat(looks::glow, v);
}
