// The window's loop: frames, limits, quitting, screen size and input.
#include "gl/gl_fixture.hpp"

#include "support/temp_dir.hpp"

#include <engine/behaviour.hpp>
#include <engine/log.hpp>
#include <engine/ui.hpp>

#include <fstream>
#include <memory>
#include <sstream>

using namespace engine;

namespace {

class quitter : public Behaviour {
public:
    int frames = 0;
    int quitAt = 2;
    void frameStep() override {
        // Equality makes the request once. A quitAt at or below the frames already counted would
        // never be reached.
        if (++frames == quitAt) engine().requestQuit();
    }
};

TEST_F(GlFixture, RunStopsAtItsFrameLimitOrWhenTheGameQuits) {
    auto& q = engine.createObject("Quit").add<quitter>();
    q.quitAt = 1000;
    // The game would quit only at frame 1000, so the limit ends this run. Three frames of 0.05
    // seconds give the 0.15 checked below.
    EXPECT_EQ(window->run({.frames = 3, .fixedFrameTime = 0.05f}), 3);
    EXPECT_EQ(engine.frameCount(), 3u);
    EXPECT_NEAR(engine.gameClock(), 0.15f, 1e-5f);  // a window that never had focus keeps game time running

    // The counter carries on from the first run, so the new target is relative to it. This run has
    // no frame limit, and the frame that asks to quit is counted in the result of 2.
    q.quitAt = q.frames + 2;
    EXPECT_EQ(window->run({.fixedFrameTime = 0.05f}), 2);
    EXPECT_TRUE(window->shouldClose());
}

TEST_F(GlFixture, ScreenSizeFollowsTheFramebuffer) {
    window->step(1.0f / 60.0f);
    EXPECT_EQ(engine.screenSize().x, static_cast<float>(window->framebufferWidth()));
    EXPECT_EQ(engine.screenSize().y, static_cast<float>(window->framebufferHeight()));
    // A lower bound, since a display with scaling can give a window more framebuffer pixels than
    // its nominal size.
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
    // Press and release both arrive before a single frame, which must still make exactly one
    // click.
    engine.input().press(centre);
    engine.input().release(centre);
    window->step(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine.input().pointerPosition(), centre);
}

// The window's size and place are kept in a file between runs; F11's full
// screen too, coming back to the window it was.
class WindowPlace : public ::testing::Test {
protected:
    // One run of the program: destroying the returned engine ends it, and by then the place file
    // has been written.
    std::unique_ptr<Engine> open() {
        auto e = std::make_unique<Engine>();
        install(*e);
        return e;
    }
    // Apart from open() so that a test can attach a log capture to the engine before the window is
    // made and the place file read.
    void install(Engine& e) {
        PlatformOptions o;
        o.headless = false;
        o.windowVisible = false;
        o.vsync = false;
        o.samples = 0;
        o.windowPlaceFile = file.string();
        installModules(e, o);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // an engine reads it. The folder must already exist, as ofstream does not create one.
    void write(const std::string& text) { std::ofstream(file) << text; }
    std::string read() {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Throws because GoogleTest's ASSERT macros can only be used in functions that return void.
    static Window& window(Engine& e) {
        Window* w = Window::of(e);
        if (!w) throw std::runtime_error("GL tests need a display (run them under xvfb-run)");
        return *w;
    }
    testsupport::TempDir dir{"bladefling-window-place"};
    // Must be declared after dir, from which it is initialised.
    std::filesystem::path file = dir / "state" / "window.txt";
};

TEST_F(WindowPlace, AKeptSizeIsUsedAndAnUnsoundFileIsIgnored) {
    struct Case {
        const char* text;
        int width, height;
        bool warned;
    } cases[] = {
        {"30 40 400 700 0\n", 400, 700, false},     {"30 40 400 700\n", 540, 960, true},  // a field short
        {"30 40 400 700 0 9\n", 540, 960, true},                                          // one too many
        {"30 40 50 700 0\n", 540, 960, true},                                             // too small to use
        {"30 40 400 99999999 0\n", 540, 960, true},                                       // absurd
        {"x y 400 700 0\n", 540, 960, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::create_directories(file.parent_path());
        write(c.text);
        auto e = std::make_unique<Engine>();
        // Attached before install(), during which the warning is given; attached later it would
        // miss it.
        LogCapture log(e->log());
        install(*e);
        EXPECT_EQ(window(*e).framebufferWidth(), c.width);
        EXPECT_EQ(window(*e).framebufferHeight(), c.height);
        std::size_t warnings = 0;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        for (const std::string& t : log.texts(LogLevel::Warning))
            warnings += t.rfind("Window: ignoring the window place", 0) == 0;
        EXPECT_EQ(warnings, c.warned ? 1u : 0u);
    }
}

TEST_F(WindowPlace, ClosingKeepsThePlaceAndFullScreenComesBackToTheWindow) {
    {
        auto e = open();  // the first run: no file yet, the usual size
        EXPECT_EQ(window(*e).framebufferHeight(), 960);
    }
    std::istringstream first(read());
    // Starting at -1 means that a file ending too early cannot pass for the expected 0.
    int x = 0, y = 0, w = 0, h = 0, full = -1;
    first >> x >> y >> w >> h >> full;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_EQ(full, 0);

    // A size unlike the default of 540 by 960 shows that the next run really took it from the
    // file.
    write("10 20 400 700 0\n");
    {
        auto e = open();
        Window& win = window(*e);
        win.setFullscreen(true);
        win.step(1.0f / 60.0f);
        EXPECT_TRUE(win.fullscreen());
        EXPECT_NE(win.framebufferWidth(), 400);
        EXPECT_EQ(e->screenSize().x, static_cast<float>(win.framebufferWidth()));
    }
    std::istringstream kept(read());
    kept >> x >> y >> w >> h >> full;
    EXPECT_EQ(w, 400);  // the window to come back to, not the screen's size
    EXPECT_EQ(h, 700);
    EXPECT_EQ(full, 1);
    {
        auto e = open();
        Window& win = window(*e);
        EXPECT_TRUE(win.fullscreen());
        // This run began in full screen, so the 400 by 700 it returns to can only have come from
        // the file.
        win.setFullscreen(false);
        win.step(1.0f / 60.0f);
        EXPECT_EQ(win.framebufferWidth(), 400);
        EXPECT_EQ(win.framebufferHeight(), 700);
    }
}

}  // namespace
