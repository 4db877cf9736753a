// The game's own shapes: they face the camera the right way, and the star and
// the aiming arrow point where the game expects them to.
#include "shapes.hpp"

#include "support/mesh_faces.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

TEST(Shapes, FaceOutward) {
    for (const MeshRef& mesh : {content::shapes::star(5), content::shapes::star(3), content::shapes::aimArrow()}) {
        ASSERT_FALSE(mesh->indices().empty());
        EXPECT_EQ(testsupport::wronglyFacingTriangles(*mesh), 0);
    }
}

// The launch turns the arrow so that its -x side faces away from the pull: the
// tip is the one point at x = -0.5, the tail is 0.16 wide at x = +0.5.
TEST(Shapes, TheAimArrowPointsAlongMinusX) {
    MeshRef arrow = content::shapes::aimArrow();
    EXPECT_EQ(arrow, content::shapes::aimArrow());  // one mesh for every use
    EXPECT_NEAR(arrow->boundsMin().x, -0.5f, 1e-5f);
    EXPECT_NEAR(arrow->boundsMax().x, 0.5f, 1e-5f);
    EXPECT_NEAR(arrow->boundsMax().y, 0.25f, 1e-5f);
    for (const Vertex& v : arrow->vertices()) {
        EXPECT_NEAR(v.position.z, 0, 1e-6f);
        if (v.position.x < -0.49f) {
            EXPECT_NEAR(v.position.y, 0, 1e-5f);
        }
        if (v.position.x > 0.49f) {
            EXPECT_LE(std::abs(v.position.y), 0.08f + 1e-5f);
        }
    }
}

TEST(Shapes, TheStarHasItsFirstPointStraightUp) {
    MeshRef star = content::shapes::star(5);
    EXPECT_NEAR(star->boundsMax().y, 0.5f, 1e-5f);
    EXPECT_NEAR(star->boundsMax().z - star->boundsMin().z, 0.15f, 1e-5f);
    auto top = std::max_element(star->vertices().begin(), star->vertices().end(),
                                [](const Vertex& a, const Vertex& b) { return a.position.y < b.position.y; });
    EXPECT_NEAR(top->position.x, 0, 1e-5f);
}

}  // namespace
