// For the game and content.
// The perspective camera: looks along its object's forward axis (+z unrotated,
// y up). Converts between screen pixels (origin bottom left) and world points;
// the renderer takes its view and projection from here.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/math.hpp>

#include <array>

namespace engine {

using Mat4 = std::array<float, 16>;  // column-major, OpenGL style

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    Color background = Color::rgb(0x1b2036);

    // The first camera in the scene (creation order).
    static Camera* main(Engine& engine);

    // Screen point (x, y in pixels, z = distance in front of the camera) to world.
    Vec3 screenToWorld(const Vec3& screen) const;
    // World point to screen (x, y in pixels, z = distance in front of the camera).
    Vec3 worldToScreen(const Vec3& world) const;
    // A ray from the camera through a screen point: origin and unit direction.
    void screenRay(Vec2 screen, Vec3& origin, Vec3& direction) const;

    Mat4 view() const;
    Mat4 projection() const;
    float aspect() const;
    // Extra offset (world units, camera axes) applied to the view; used for screen shake.
    Vec3 shake{};
    // An offset (camera axes) of the drawn view alone: a jolt the player sees
    // that leaves where the pointer lands in the world where it was.
    Vec3 viewShake{};
};

}  // namespace engine
