// The window's loop: frames, limits, quitting, screen size and input.
#include "gl/gl_fixture.hpp"

#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

using namespace engine;

namespace {

class quitter : public Behaviour {
public:
    int frames = 0;
    int quitAt = 2;
    void frameStep() override {
        if (++frames == quitAt) engine().requestQuit();
    }
};

TEST_F(GlFixture, RunStopsAtItsFrameLimitOrWhenTheGameQuits) {
    auto& q = engine.createObject("Quit").add<quitter>();
    q.quitAt = 1000;
    EXPECT_EQ(window->run({.frames = 3, .fixedFrameTime = 0.05f}), 3);
    EXPECT_EQ(engine.frameCount(), 3u);
    EXPECT_NEAR(engine.gameClock(), 0.15f, 1e-5f);  // a window that never had focus keeps game time running

    q.quitAt = q.frames + 2;
    EXPECT_EQ(window->run({.fixedFrameTime = 0.05f}), 2);
    EXPECT_TRUE(window->shouldClose());
}

TEST_F(GlFixture, ScreenSizeFollowsTheFramebuffer) {
    window->step(1.0f / 60.0f);
    EXPECT_EQ(engine.screenSize().x, static_cast<float>(window->framebufferWidth()));
    EXPECT_EQ(engine.screenSize().y, static_cast<float>(window->framebufferHeight()));
    EXPECT_GE(window->framebufferWidth(), 540);
    EXPECT_GE(window->framebufferHeight(), 960);
}

TEST_F(GlFixture, InjectedPointerInputReachesTheInterfaceInTheNextFrame) {
    auto& o = engine.createObject("Play");
    o.add<UiRect>(Anchor::Center, Vec2{200, 100});
    o.add<Image>();
    int clicks = 0;
    o.add<Button>().addClickHandler([&] { ++clicks; });
    Vec2 centre = o.get<UiRect>()->screenRect().centre();
    engine.input().press(centre);
    engine.input().release(centre);
    window->step(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine.input().pointerPosition(), centre);
}

}  // namespace
