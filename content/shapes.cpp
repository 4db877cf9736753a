#include "shapes.hpp"

#include <cmath>
#include <vector>

namespace content::shapes {

using namespace engine;

MeshRef star(int points) {
    points = std::max(3, points);
    std::vector<Vec2> outline;
    for (int k = 0; k < points * 2; ++k) {
        float a = kPi * 0.5f + kPi * static_cast<float>(k) / static_cast<float>(points);
        float r = k % 2 == 0 ? 0.5f : 0.2f;
        outline.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return meshes::prism(outline, 0.15f);
}

MeshRef aimArrow() {
    static const MeshRef mesh = [] {
        // Drawn pointing along +y (shaft 0.16 wide from y -0.5 to 0.15, head
        // from 0.15 to the tip at 0.5), then turned a quarter to the left.
        const std::vector<Vec2> shaft{{-0.08f, -0.5f}, {0.08f, -0.5f}, {0.08f, 0.15f}, {-0.08f, 0.15f}};
        const std::vector<Vec2> head{{-0.25f, 0.15f}, {0.25f, 0.15f}, {0.0f, 0.5f}};
        const MeshRef up = meshes::flat({shaft, head});
        std::vector<Vertex> v = up->vertices();
        Quat turn = Quat::euler(0, 0, 90);
        for (auto& vert : v) {
            vert.position = turn.rotate(vert.position);
            vert.normal = turn.rotate(vert.normal);
        }
        return Mesh::create(std::move(v), up->indices());
    }();
    return mesh;
}

}  // namespace content::shapes
