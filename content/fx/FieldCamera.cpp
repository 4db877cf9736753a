/*
 * Widens the vertical field of view on screens narrower than the reference and restores the
 * starting value otherwise.
 */
#include "fx/FieldCamera.hpp"

#include <engine/camera.hpp>
#include <engine/det_math.hpp>
#include <engine/engine.hpp>
#include <engine/ui.hpp>

#include <cmath>

namespace content {

void FieldCamera::onStart() {
    camera_ = object().get<engine::Camera>();
    if (camera_) fieldOfView_ = camera_->fieldOfView;
    frameStep();  // before the first frame's input meets the camera
}

void FieldCamera::frameStep() {
    if (!camera_) return;
    const engine::Vec2 screen = engine().screenSize();
    const float reference = engine::UiRect::kReferenceWidth / engine::UiRect::kReferenceHeight;
    const float aspect = screen.y > 0 ? screen.x / screen.y : reference;
    if (aspect >= reference) {
        camera_->fieldOfView = fieldOfView_;
        return;
    }
    // Scales the half-angle's tangent, starting from the saved angle so that widening never builds
    // up: 60 degrees at aspect 0.45 against 0.5625 becomes about 71.6.
    const float half = engine::det::tan(fieldOfView_ * 0.5f * engine::kDegToRad) * reference / aspect;
    camera_->fieldOfView = 2.0f * engine::det::atan(half) * engine::kRadToDeg;
}

}  // namespace content
