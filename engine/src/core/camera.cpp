#include <engine/camera.hpp>
#include <engine/det_math.hpp>
#include <engine/engine.hpp>

#include <cmath>

namespace engine {

namespace {

// Tangent of half the vertical field of view: the view's half height at distance 1.
float tanHalf(const Camera& camera) { return det::tan(camera.fieldOfView * 0.5f * kDegToRad); }

// Pixels to -1..1 across the screen (0 on an axis without size).
Vec2 normalised(Vec2 screen, Vec2 size) {
    return {size.x > 0 ? (screen.x / size.x) * 2.0f - 1.0f : 0.0f,
            size.y > 0 ? (screen.y / size.y) * 2.0f - 1.0f : 0.0f};
}

}  // namespace

Camera* Camera::main(Engine& engine) { return engine.findFirst<Camera>(); }

float Camera::aspect() const {
    Vec2 s = engine().screenSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

void Camera::screenRay(Vec2 screen, Vec3& origin, Vec3& direction) const {
    float t = tanHalf(*this);
    Vec2 n = normalised(screen, engine().screenSize());
    Vec3 local{n.x * t * aspect(), n.y * t, 1.0f};
    Quat r = object().rotation();
    origin = object().position() + r.rotate(shake);
    direction = r.rotate(local).normalized();
}

Vec3 Camera::screenToWorld(const Vec3& screen) const {
    float t = tanHalf(*this);
    Vec2 n = normalised({screen.x, screen.y}, engine().screenSize());
    // z is the distance along the camera's forward axis, not along the ray.
    Vec3 local{n.x * t * aspect() * screen.z, n.y * t * screen.z, screen.z};
    return object().position() + object().rotation().rotate(local + shake);
}

Vec3 Camera::worldToScreen(const Vec3& world) const {
    Vec2 size = engine().screenSize();
    Vec3 local = object().rotation().inverse().rotate(world - object().position()) - shake;
    if (std::fabs(local.z) < 1e-6f) return {size.x * 0.5f, size.y * 0.5f, 0};
    float t = tanHalf(*this);
    float nx = local.x / (local.z * t * aspect());
    float ny = local.y / (local.z * t);
    return {(nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, local.z};
}

Mat4 Camera::view() const {
    // World to camera space, then flip z so the camera looks down -z as GL expects.
    Quat inv = object().rotation().inverse();
    Vec3 eye = object().position() + object().rotation().rotate(shake + viewShake);
    Vec3 cx = inv.rotate({1, 0, 0}), cy = inv.rotate({0, 1, 0}), cz = inv.rotate({0, 0, 1});
    Vec3 t = -inv.rotate(eye);
    // Rows of the camera-space rotation: x, y, -z.
    Mat4 m{};
    m[0] = cx.x;
    m[4] = cy.x;
    m[8] = cz.x;
    m[12] = t.x;
    m[1] = cx.y;
    m[5] = cy.y;
    m[9] = cz.y;
    m[13] = t.y;
    m[2] = -cx.z;
    m[6] = -cy.z;
    m[10] = -cz.z;
    m[14] = -t.z;
    m[15] = 1;
    return m;
}

Mat4 Camera::projection() const {
    float f = 1.0f / tanHalf(*this);
    float n = nearPlane, fa = farPlane;
    Mat4 m{};
    m[0] = f / aspect();
    m[5] = f;
    m[10] = (fa + n) / (n - fa);
    m[11] = -1;
    m[14] = 2 * fa * n / (n - fa);
    return m;
}

}  // namespace engine
