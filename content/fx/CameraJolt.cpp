/*
 * Keeps one strength that kicks raise and frame steps drain in unscaled time, and turns it into a
 * two-axis sine offset on the camera's viewShake.
 */
#include "fx/CameraJolt.hpp"

#include "display.hpp"

#include <engine/camera.hpp>
#include <engine/det_math.hpp>
#include <engine/engine.hpp>

#include <algorithm>
#include <cmath>

namespace content {

void CameraJolt::kick(engine::Engine& e, float strength) {
    if (display::read(e).reducedMotion) return;
    if (auto* jolt = e.findFirst<CameraJolt>())
        jolt->strength_ = std::max(jolt->strength_, std::clamp(strength, 0.0f, 1.0f));
}

void CameraJolt::onStart() { camera_ = object().get<engine::Camera>(); }

void CameraJolt::frameStep() {
    if (!camera_) return;
    const float dt = engine().unscaledFrameTime();
    clock_ += dt;
    // Drains linearly, so full strength lasts 0.3 s by default; at strength 0.5 the square leaves
    // a quarter of the amplitude, 0.04 units.
    strength_ = std::max(0.0f, strength_ - dt / duration);
    // Squared, so a jolt starts hard and settles softly.
    const float a = amplitude * strength_ * strength_;
    camera_->viewShake = {a * engine::det::sin(clock_ * 61.0f), a * engine::det::sin(clock_ * 83.0f + 1.7f), 0.0f};
}

void CameraJolt::onDisable() {
    strength_ = 0;
    if (camera_) camera_->viewShake = {};
}

}  // namespace content
