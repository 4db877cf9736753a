// A screen with more pixels than the picture may have is drawn smaller and
// stretched: the game's screen (its layout, the pointer) keeps every pixel.
#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/platform.hpp>
#include <engine/ui.hpp>
#include <engine/window.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

TEST(RenderScale, ALargeScreenIsDrawnAtTheCappedSizeWithItsLayoutWhole) {
    engine::Engine e;
    engine::PlatformOptions o;
    o.headless = false;
    o.windowVisible = false;
    o.vsync = false;
    o.samples = 4;
    o.windowWidth = 1080;
    o.windowHeight = 1920;
    engine::installModules(e, o);
    auto* window = engine::Window::of(e);
    ASSERT_NE(window, nullptr) << "GL tests need a display (run them under xvfb-run)";
    auto& cam = e.createObject("Camera");
    cam.setPosition({0, 0, -10});
    cam.add<engine::Camera>().background = engine::Color::rgb(0x000000);
    auto& bar = e.createObject("bar");
    bar.add<engine::UiRect>(engine::Anchor::Top, engine::Vec2{540, 96});
    bar.add<engine::Image>(engine::Color::rgb(0xff0000));
    window->step(1.0f / 60.0f);

    EXPECT_EQ(e.screenSize().x, 1080.0f);
    EXPECT_EQ(e.screenSize().y, 1920.0f);
    const engine::Window::RenderInfo r = window->renderInfo();
    EXPECT_EQ(r.width, 764);
    EXPECT_EQ(r.height, 1358);
    EXPECT_NEAR(r.scale, 0.707f, 0.001f);
    EXPECT_EQ(r.samples, 4);
    int w = 0, h = 0;
    auto px = window->lastFrame(w, h);
    ASSERT_EQ(w, 764);
    ASSERT_EQ(h, 1358);
    // The bar is a tenth of the screen's height at its top, all across.
    auto red = [&](int x, int yFromTop) {
        const std::uint8_t* p =
            px.data() +
            (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    };
    EXPECT_TRUE(red(2, 2));
    EXPECT_TRUE(red(w - 3, h / 10 - 3));
    EXPECT_FALSE(red(w / 2, h / 10 + 3));
    EXPECT_FALSE(red(w / 2, h / 2));
}

}  // namespace
