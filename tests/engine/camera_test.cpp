// The camera's conversions between screen pixels and the world.
#include <engine/camera.hpp>
#include <engine/headless.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// One camera placement with the screen size in pixels and the distance in front of the camera to
// convert at.
struct Pose {
    Vec3 position;
    Vec3 euler;
    float distance;
    Vec2 screen;
};
// GoogleTest finds this overload by its name and uses it to print a parameter.
void PrintTo(const Pose& p, std::ostream* os) { *os << "distance" << p.distance << "_yaw" << p.euler.y; }

class CameraConversion : public ::testing::TestWithParam<Pose> {};

TEST_P(CameraConversion, ScreenCentreLiesOnTheAxisAtTheDistance) {
    const Pose& p = GetParam();
    HeadlessRuntime rt;
    rt->setScreenSize(p.screen);
    auto& o = rt->createObject("Camera");
    o.setPosition(p.position);
    o.setRotation(Quat::euler(p.euler));
    auto& cam = o.add<Camera>();
    // The third component of a screen point is the distance along the camera's forward axis, not a
    // normalised depth.
    Vec3 w = cam.screenToWorld({p.screen.x / 2, p.screen.y / 2, p.distance});
    Vec3 expected = p.position + o.forward() * p.distance;
    EXPECT_NEAR(w.x, expected.x, 1e-4f);
    EXPECT_NEAR(w.y, expected.y, 1e-4f);
    EXPECT_NEAR(w.z, expected.z, 1e-4f);
    // And back: a world point returns to its pixel, any point of the screen.
    Vec3 corner = cam.screenToWorld({10, p.screen.y - 20, p.distance});
    // An off-centre point is needed here, since the centre maps to the axis whatever the field of
    // view or aspect ratio.
    Vec3 s = cam.worldToScreen(corner);
    EXPECT_NEAR(s.x, 10, 1e-2f);
    EXPECT_NEAR(s.y, p.screen.y - 20, 1e-2f);
    EXPECT_NEAR(s.z, p.distance, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraConversion,
                         ::testing::Values(Pose{{0, 0, -10}, {0, 0, 0}, 10, {540, 960}},
                                           Pose{{1, 2, -8}, {0, 0, 0}, 3.5f, {1080, 1920}},
                                           Pose{{0, 5, -10}, {25, 0, 0}, 12, {540, 960}},
                                           Pose{{-3, 1, 4}, {10, 200, 5}, 7, {800, 600}}));

// A jolt of the drawn view: the picture moves, the pointer's world does not.
TEST(CameraJolt, AViewShakeMovesTheViewAloneAndTheShakeBoth) {
    HeadlessRuntime rt;
    auto& o = rt->createObject("Camera");
    o.setPosition({0, 0, -10});
    auto& cam = o.add<Camera>();
    const Vec3 point{1, 2, 0};
    const Vec3 still = cam.worldToScreen(point);
    const Mat4 view = cam.view();
    cam.viewShake = {0.2f, -0.1f, 0};
    // Elements 12 and 13 hold the view's x and y translation. The world moves opposite to the
    // camera, so a shake of 0.2 lowers x by 0.2 and one of -0.1 raises y by 0.1.
    EXPECT_NEAR(cam.view()[12], view[12] - 0.2f, 1e-5f);
    EXPECT_NEAR(cam.view()[13], view[13] + 0.1f, 1e-5f);
    EXPECT_NEAR(cam.worldToScreen(point).x, still.x, 1e-3f);
    // The camera stands at z = -10 and the point at z = 0, hence the distance of 10.
    EXPECT_NEAR(cam.screenToWorld({still.x, still.y, 10}).y, point.y, 1e-4f);
    // The first offset is cleared so that what follows comes from shake alone.
    cam.viewShake = {};
    cam.shake = {0.2f, 0, 0};
    EXPECT_NEAR(cam.view()[12], view[12] - 0.2f, 1e-5f);
    // Unlike viewShake, shake also enters the conversions, so the same point lands more than a
    // pixel away.
    EXPECT_GT(std::fabs(cam.worldToScreen(point).x - still.x), 1.0f);
}

}  // namespace
