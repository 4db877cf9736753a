// Keeps the whole play field in view on any window: the camera's height of
// view is fixed for screens as wide as the reference (540 x 960) or wider,
// and grows on taller ones, so the field's width always fits. On the
// reference screen (and headless) the camera is exactly as the scene set it.
#pragma once

#include <engine/behaviour.hpp>

namespace engine {
class Camera;
}

namespace content {

class FieldCamera : public engine::Behaviour {
public:
    void onStart() override;
    void frameStep() override;

private:
    engine::Camera* camera_ = nullptr;
    float fieldOfView_ = 0;  // the scene's, for the reference shape
};

}  // namespace content
