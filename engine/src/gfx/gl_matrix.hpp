// The little matrix arithmetic the renderer does on the engine's column-major
// Mat4: products, an object's world matrix, the normal matrix of a model and a
// point taken to clip space. The scene pass, the label layout and the renderer
// that joins them call on it.
#pragma once

#include <engine/camera.hpp>
#include <engine/math.hpp>
#include <engine/scene_object.hpp>

#include <array>
#include <cmath>
#include <cstddef>

namespace engine::gfx {

inline Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
            r[static_cast<std::size_t>(c * 4 + row)] = s;
        }
    return r;
}

inline Mat4 trs(const Vec3& p, const Quat& q, const Vec3& s) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 m{};
    m[0] = (1 - 2 * (yy + zz)) * s.x;
    m[1] = 2 * (xy + wz) * s.x;
    m[2] = 2 * (xz - wy) * s.x;
    m[4] = 2 * (xy - wz) * s.y;
    m[5] = (1 - 2 * (xx + zz)) * s.y;
    m[6] = 2 * (yz + wx) * s.y;
    m[8] = 2 * (xz + wy) * s.z;
    m[9] = 2 * (yz - wx) * s.z;
    m[10] = (1 - 2 * (xx + yy)) * s.z;
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    m[15] = 1;
    return m;
}

inline Mat4 worldMatrix(const SceneObject& o) {
    Mat4 local = trs(o.localPosition(), o.localRotation(), o.localScale());
    return o.parent() ? multiply(worldMatrix(*o.parent()), local) : local;
}

// The inverse transpose of the upper 3x3 (normals under non-uniform scale),
// and the sign of its determinant (mirrored objects flip their winding).
inline std::array<float, 9> normalMatrix(const Mat4& m, float& det) {
    float a = m[0], b = m[4], c = m[8];
    float d = m[1], e = m[5], f = m[9];
    float g = m[2], h = m[6], i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    det = a * A + b * B + c * C;
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Column-major (cofactor matrix / det).
    return {A * inv, B * inv, C * inv, D * inv, E * inv, F * inv, G * inv, H * inv, I * inv};
}

struct Clip {
    float x, y, z, w;
};
inline Clip transform(const Mat4& m, const Vec3& p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

}  // namespace engine::gfx
