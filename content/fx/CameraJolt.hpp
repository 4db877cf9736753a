// A short jolt of the picture for hits a player should feel: a boss struck, a
// kill of several enemies at once. It moves only the drawn view (the camera's
// viewShake), never where the pointer lands, and fades in a few tenths of a
// second of real time. Deterministic: no random numbers.
#pragma once

#include <engine/behaviour.hpp>

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace content {

class CameraJolt : public engine::Behaviour {
public:
    float amplitude = 0.16f;  // world units at full strength
    float duration = 0.3f;    // seconds

    // Jolts the scene's camera by `strength` (0..1); a stronger jolt wins.
    static void kick(engine::Engine& e, float strength);
    float strength() const { return strength_; }

    void onStart() override;
    void frameStep() override;
    void onDisable() override;

private:
    engine::Camera* camera_ = nullptr;
    float strength_ = 0;
    float clock_ = 0;
};

}  // namespace content
