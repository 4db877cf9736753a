#include <engine/camera.hpp>
#include <engine/det_math.hpp>
#include <engine/engine.hpp>
#include <engine/vibration.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void Vibration::vibrate(int milliseconds) {
    ++requests_;
    if (milliseconds <= 0) return;
    totalMs_ += milliseconds;
    if (options_.device) options_.device(milliseconds);
    remaining_ = std::max(remaining_, static_cast<float>(milliseconds) / 1000.0f);
}

// Puts the camera we moved back where it was.
void Vibration::settle() {
    if (!shakenCamera_) return;
    if (SceneObject* o = engine_->findById(shakenCamera_))
        if (auto* camera = o->get<Camera>()) camera->shake = {};
    shakenCamera_ = 0;
}

void Vibration::holdStill(bool still) {
    still_ = still;
    if (still) settle();
}

void Vibration::update() {
    if (remaining_ <= 0) return;
    float dt = engine_->unscaledFrameTime();
    remaining_ = remaining_ - dt > 1e-6f ? remaining_ - dt : 0.0f;  // no sliver left by rounding
    elapsed_ += dt;
    if (!options_.shakeCamera || still_) return;
    if (remaining_ <= 0) {
        settle();
        return;
    }
    // The camera the frame is drawn with: one whose removal is asked for this
    // frame is gone by then.
    Camera* camera = nullptr;
    for (Camera* c : engine_->findAll<Camera>())
        if (!c->object().removalRequested()) {
            camera = c;
            break;
        }
    if (!camera) return;
    if (camera->object().id() != shakenCamera_) settle();
    shakenCamera_ = camera->object().id();
    // A fixed buzz pattern rather than random draws: the game's random source
    // must not depend on whether the phone vibrates.
    float a = options_.amplitude;
    camera->shake = {a * det::sin(elapsed_ * 97.0f), a * det::sin(elapsed_ * 131.0f + 1.3f), 0.0f};
}

}  // namespace engine
