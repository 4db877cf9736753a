// Whether a mesh's triangles face the way its normals point: a triangle that
// does not is removed from the screen by back-face culling.
#pragma once

#include <engine/mesh.hpp>

namespace testsupport {

// The triangles of `mesh` that wind the wrong way for their normals.
inline int wronglyFacingTriangles(const engine::Mesh& mesh) {
    int wrong = 0;
    auto& v = mesh.vertices();
    auto& ix = mesh.indices();
    for (std::size_t t = 0; t + 2 < ix.size(); t += 3) {
        const engine::Vertex &a = v[ix[t]], &b = v[ix[t + 1]], &c = v[ix[t + 2]];
        engine::Vec3 face = engine::cross(b.position - a.position, c.position - a.position);
        if (face.lengthSquared() < 1e-12f) continue;
        // The view flips handedness: a front face winds against its normal.
        if (engine::dot(face, a.normal + b.normal + c.normal) >= 0) ++wrong;
    }
    return wrong;
}

}  // namespace testsupport
