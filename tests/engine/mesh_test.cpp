// The shared primitives and shapes built from outlines.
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
    for (auto& [name, mesh] : {Named{"cube", meshes::cube()}, Named{"quad", meshes::quad()}, Named{"sphere", meshes::sphere()},
                               Named{"cylinder", meshes::cylinder()}, Named{"disc", meshes::disc()},
                               Named{"bladed disc", meshes::bladedDisc(15)}, Named{"arrow", meshes::arrow()},
                               Named{"star", meshes::star(5)}, Named{"hexagonal prism", meshes::prism({{0.5f, 0}, {0.25f, 0.43f}, {-0.25f, 0.43f}, {-0.5f, 0}, {-0.25f, -0.43f}, {0.25f, -0.43f}}, 1)}}) {
        ASSERT_FALSE(mesh->indices().empty()) << name;
        int wrong = 0;
        auto& v = mesh->vertices();
        auto& ix = mesh->indices();
        for (std::size_t t = 0; t < ix.size(); t += 3) {
            const Vertex &a = v[ix[t]], &b = v[ix[t + 1]], &c = v[ix[t + 2]];
            Vec3 face = cross(b.position - a.position, c.position - a.position);
            if (face.lengthSquared() < 1e-12f) continue;
            // The view flips handedness: a front face winds against its normal.
            if (dot(face, a.normal + b.normal + c.normal) >= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << name;
    }
    EXPECT_EQ(meshes::cube()->boundsMin(), (Vec3{-0.5f, -0.5f, -0.5f}));
    EXPECT_EQ(meshes::cube()->boundsMax(), (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(meshes::cube(), meshes::cube());
    EXPECT_NE(meshes::bladedDisc(15)->id(), meshes::bladedDisc(8)->id());
}

}  // namespace
