// For the game and content.
// Meshes: immutable triangle lists shared by every renderer that draws them.
// The primitives (cube, quad, sphere, cylinder, disc) and shapes made from
// outlines (prisms, flat shapes); content builds the game's own shapes from
// these or from vertices. The GL renderer uploads each mesh once, keyed by its id.
#pragma once

#include <engine/math.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

class Mesh;
using MeshRef = std::shared_ptr<const Mesh>;

class Mesh {
public:
    // A coarser version of a mesh, and the largest size on screen (the mesh's
    // radius in pixels) up to which it looks the same: its outline within half
    // a pixel of the full mesh's. Drawn in its place when the mesh is that small.
    struct Coarser {
        float upToPixels;
        MeshRef mesh;
    };

    // Triangles as index triples into `vertices` (counter-clockwise seen from
    // the front). Indices out of range are a programmer's mistake. `coarser`
    // runs from the finest to the coarsest.
    // A flat shape seen from both faces gives `frontIndices`: its triangles
    // all lie in one plane, the first `frontIndices` indices make the face
    // seen from one side and the rest the same face seen from the other, in
    // the same number. A renderer that culls back faces then draws only the
    // half turned to the camera.
    static MeshRef create(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
                          std::vector<Coarser> coarser = {}, std::size_t frontIndices = 0);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    // Unique for the program's life; the GPU copy is keyed by it.
    std::uint64_t id() const { return id_; }
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }
    // The farthest vertex from the origin.
    float radius() const { return radius_; }
    const std::vector<Coarser>& coarser() const { return coarser_; }
    // The indices of one face of a flat mesh seen from both faces; 0 for any other mesh.
    std::size_t frontIndices() const { return front_; }

private:
    Mesh() = default;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::uint64_t id_ = 0;
    Vec3 min_{}, max_{};
    float radius_ = 0;
    std::vector<Coarser> coarser_;
    std::size_t front_ = 0;
};

// Shared primitives, unit sized and centred on the origin; one mesh per shape
// and tessellation, whoever asks. The round ones carry coarser versions of
// themselves for when they are small on screen.
namespace meshes {
MeshRef cube();                                     // 1 x 1 x 1 box
MeshRef quad();                                     // 1 x 1 in the x-y plane, both faces
MeshRef sphere(int rings = 16, int segments = 24);  // radius 0.5
MeshRef cylinder(int segments = 24);                // radius 0.5, height 1 along y
MeshRef disc(int segments = 32);                    // radius 0.5 in the x-y plane, both faces
// A flat shape given as an outline in the x-y plane, counter-clockwise, every
// point visible from the outline's centroid (convex shapes, stars, gears),
// extruded `depth` along z.
MeshRef prism(const std::vector<Vec2>& outline, float depth);
// Flat shapes in the x-y plane at depth 0, seen from both faces: each part an
// outline as a prism's.
MeshRef flat(const std::vector<std::vector<Vec2>>& parts);
}  // namespace meshes

}  // namespace engine
