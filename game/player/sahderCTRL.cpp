#include "player/sahderCTRL.hpp"

void sahderCTRL::frameStep() {
    float v = engine::lerp(0.0f, 1.0f, t);
    t += 0.5f * frameTime();
    if (mat) mat->setFloat("Vector1_FEFF47F1", v);
}
