// The shared primitives and shapes built from outlines.
#include "support/mesh_faces.hpp"

#include <engine/mesh.hpp>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Every triangle of every primitive must face the way its normals point, or
// back-face culling removes it from the screen.
TEST(Mesh, PrimitivesFaceOutward) {
    struct Named {
        const char* name;
        MeshRef mesh;
    };
    const std::vector<Vec2> hexagon{{0.5f, 0},  {0.25f, 0.43f},   {-0.25f, 0.43f},
                                    {-0.5f, 0}, {-0.25f, -0.43f}, {0.25f, -0.43f}};
    for (auto& [name, mesh] :
         {Named{"cube", meshes::cube()}, Named{"quad", meshes::quad()}, Named{"sphere", meshes::sphere()},
          Named{"cylinder", meshes::cylinder()}, Named{"disc", meshes::disc()},
          Named{"hexagonal prism", meshes::prism(hexagon, 1)},
          Named{"flat hexagon and triangle", meshes::flat({hexagon, {{0.6f, 0}, {1, 0}, {0.8f, 0.3f}}})}}) {
        ASSERT_FALSE(mesh->indices().empty()) << name;
        EXPECT_EQ(testsupport::wronglyFacingTriangles(*mesh), 0) << name;
    }
    EXPECT_EQ(meshes::cube()->boundsMin(), (Vec3{-0.5f, -0.5f, -0.5f}));
    EXPECT_EQ(meshes::cube()->boundsMax(), (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(meshes::cube(), meshes::cube());
    EXPECT_NE(meshes::disc(32)->id(), meshes::disc(8)->id());
}

// A flat shape has both faces of every part: a fan of n triangles per side for
// an outline of n points, all at depth 0.
TEST(Mesh, FlatShapesAreTwoSidedFansAtDepthZero) {
    MeshRef m = meshes::flat({{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {{2, 0}, {3, 0}, {2.5f, 1}}});
    EXPECT_EQ(m->indices().size(), 3u * 2 * (4 + 3));
    EXPECT_EQ(m->boundsMin(), (Vec3{-1, -1, 0}));
    EXPECT_EQ(m->boundsMax(), (Vec3{3, 1, 0}));
    int towardCamera = 0, away = 0;
    for (auto& v : m->vertices()) (v.normal.z < 0 ? towardCamera : away)++;
    EXPECT_EQ(towardCamera, away);
}

}  // namespace
