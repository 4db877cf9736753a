// The window's shared rules without a window: pointer mapping, the
// first-touch rule, the back key and close, suspension and the frame pass,
// driven through a backend that only reports sizes and counts calls.
#include <engine/engine.hpp>
#include <engine/store.hpp>
#include <engine/testing.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using platform::ViewSize;
using platform::WindowCore;

namespace {

struct FakeWindow {
    double clock = 0;
    int framebufferWidth = 1080, framebufferHeight = 1920;
    ViewSize view{540, 960};
    bool closeRequested = false;
    int polls = 0, idles = 0, swaps = 0;
    bool fullscreen = false;
    bool refusesFullscreen = false;  // a screen with no mode to fill
    int fullscreenAsks = 0;
};

class FakeBackend final : public platform::WindowBackend {
public:
    explicit FakeBackend(FakeWindow& w) : w_(w) {}
    double now() const override { return w_.clock; }
    void pollEvents() override { ++w_.polls; }
    void framebufferSize(int& width, int& height) const override {
        width = w_.framebufferWidth;
        height = w_.framebufferHeight;
    }
    ViewSize viewSize() const override { return w_.view; }
    bool closeRequested() const override { return w_.closeRequested; }
    void idle() override { ++w_.idles; }
    void swap() override { ++w_.swaps; }
    void setFullscreen(bool on) override {
        ++w_.fullscreenAsks;
        if (!w_.refusesFullscreen || !on) w_.fullscreen = on;
    }
    bool fullscreen() const override { return w_.fullscreen; }

private:
    FakeWindow& w_;
};

// What reached the input filter, as one line per event ("press 10,20").
std::string describe(const Input::Event& e) {
    static const char* names[] = {"press", "move", "release", "back", "close", "key", "stick", "focus lost"};
    std::ostringstream s;
    s << names[static_cast<int>(e.kind)];
    if (e.kind == Input::EventKind::Key) s << ' ' << Input::keyName(e.key) << (e.down ? " down" : " up");
    if (e.kind == Input::EventKind::Stick) s << ' ' << e.position.x << ',' << e.position.y;
    if (e.kind == Input::EventKind::Press || e.kind == Input::EventKind::Move || e.kind == Input::EventKind::Release)
        s << ' ' << e.position.x << ',' << e.position.y;
    return s.str();
}

class WindowCoreTest : public ::testing::Test {
protected:
    WindowCoreTest() : core(engine, std::make_unique<FakeBackend>(window)) {
        core.setInputFilter([this](Input::Event& e) {
            seen.push_back(describe(e));
            return true;
        });
    }
    FakeWindow window;
    Engine engine;
    WindowCore core;
    std::vector<std::string> seen;
};

TEST(ViewToScreen, StretchesTheViewOverTheScreenFromTheBottomLeft) {
    struct Case {
        double x, y;
        ViewSize view;
        Vec2 screen, expected;
    } cases[] = {
        {0, 0, {540, 960}, {1080, 1920}, {0, 1920}},        // top left
        {540, 960, {540, 960}, {1080, 1920}, {1080, 0}},    // bottom right
        {135, 240, {540, 960}, {1080, 1920}, {270, 1440}},  // a high-DPI screen: two pixels a unit
        {100, 100, {1080, 1920}, {540, 960}, {50, 910}},    // a locked screen smaller than the view
        {10, 20, {200, 100}, {100, 200}, {5, 160}},         // another shape: each axis on its own
        {10, 20, {0, 0}, {100, 200}, {10, 180}},            // no view yet: one to one
        {-20, 1000, {540, 960}, {540, 960}, {-20, -40}},    // outside the view stays outside
    };
    for (const auto& c : cases) {
        Vec2 p = platform::viewToScreen(c.x, c.y, c.view, c.screen);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
    }
}

TEST_F(WindowCoreTest, PointerPositionsFollowALockedScreen) {
    core.mouseMove(270, 480);
    core.lockScreenSize({540, 960});
    EXPECT_EQ(engine.screenSize(), (Vec2{540, 960}));
    core.mouseMove(270, 0);
    core.lockScreenSize({});
    EXPECT_EQ(engine.screenSize(), (Vec2{1080, 1920}));
    EXPECT_EQ(seen, (std::vector<std::string>{"move 540,960", "move 270,960"}));
}

TEST_F(WindowCoreTest, TheFirstFingerDownIsThePointerUntilItLifts) {
    window.view = {1080, 1920};  // one to one, so the positions read as given
    EXPECT_TRUE(core.touchStart(1, 10, 1910));
    EXPECT_FALSE(core.touchStart(2, 500, 1000));  // a second finger is ignored
    core.touchMove(2, 510, 1000);
    core.touchMove(1, 20, 1900);
    EXPECT_FALSE(core.mouseDown(30, 1890));  // the mouse too, while a finger is the pointer
    core.mouseMove(30, 1890);
    core.touchEnd(2, 520, 1000);
    core.touchEnd(1, 30, 1880);
    core.touchEnd(1, 40, 1870);                 // already lifted
    EXPECT_TRUE(core.touchStart(2, 600, 920));  // now another finger may take over
    core.touchCancel(2);                        // taken by the system: let go where it was
    EXPECT_EQ(seen, (std::vector<std::string>{"press 10,10", "move 20,20", "release 30,40", "press 600,1000",
                                              "release 600,1000"}));
}

TEST_F(WindowCoreTest, TheMouseButtonIsThePointerAndKeepsFingersOut) {
    window.view = {1080, 1920};
    EXPECT_FALSE(core.mouseUp(0, 0));  // not down
    EXPECT_TRUE(core.mouseDown(100, 1820));
    EXPECT_FALSE(core.mouseDown(100, 1820));     // already down
    EXPECT_FALSE(core.touchStart(7, 300, 300));  // no finger while the button is held
    core.mouseMove(110, 1810);
    EXPECT_TRUE(core.mouseUp(120, 1800));
    EXPECT_EQ(seen, (std::vector<std::string>{"press 100,100", "move 110,110", "release 120,120"}));
}

TEST_F(WindowCoreTest, TheFilterMayDropTheBackKeyButNeverTheCloseButton) {
    core.backKey();
    EXPECT_FALSE(engine.quitRequested());
    core.setInputFilter([this](Input::Event& e) {
        seen.push_back(describe(e));
        return false;
    });
    core.backKey();
    core.closeButton();
    EXPECT_EQ(seen, (std::vector<std::string>{"back", "back"}));
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(core.shouldClose());

    // The first back key was queued, the dropped one was not.
    core.step(1.0f / 60.0f);
    EXPECT_TRUE(engine.input().backPressed());
    core.step(1.0f / 60.0f);
    EXPECT_FALSE(engine.input().backPressed());
}

TEST_F(WindowCoreTest, KeysAndTheStickPassTheFilterAndEscapeIsTheBackKey) {
    core.key(Input::Key::Escape, true);
    core.stick({0.5f, -1});
    core.stick({0.5f, -1});  // no change, no event
    core.key(Input::Key::PadA, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"key Escape down", "stick 0.5,-1", "key A down"}));
    core.step(1.0f / 60.0f);
    EXPECT_TRUE(engine.input().backPressed());
    EXPECT_TRUE(engine.input().keyHeld(Input::Key::PadA));
    EXPECT_EQ(engine.input().stickTilt(), (Vec2{0.5f, -1}));
    core.key(Input::Key::Escape, false);
    core.step(1.0f / 60.0f);
    EXPECT_FALSE(engine.input().backPressed());
    EXPECT_FALSE(engine.input().keyHeld(Input::Key::Escape));
}

TEST(WindowCoreSuspension, MinimisingHidingOrLosingAFocusOnceHadSuspends) {
    // Each letter is an event: F / f focus gained / lost, M / m minimised /
    // restored, H / h page hidden / shown, R / r a replay starts / ends (the
    // window no longer suspends while it plays).
    struct Case {
        const char* events;
        bool suspended;
    } cases[] = {
        {"f", false},  // a window that never had focus keeps running
        {"Ff", true}, {"FfF", false}, {"M", true},   {"Mm", false}, {"FM", true},
        {"H", true},  {"Hh", false},  {"RM", false}, {"RMr", true}, {"RFf", false},
    };
    for (const auto& c : cases) {
        FakeWindow w;
        Engine e;
        WindowCore core(e, std::make_unique<FakeBackend>(w));
        for (const char* ev = c.events; *ev; ++ev) {
            switch (*ev) {
                case 'F': core.setFocused(true); break;
                case 'f': core.setFocused(false); break;
                case 'M': core.setMinimised(true); break;
                case 'm': core.setMinimised(false); break;
                case 'H': core.setHidden(true); break;
                case 'h': core.setHidden(false); break;
                case 'R': core.setFocusSuspends(false); break;
                case 'r': core.setFocusSuspends(true); break;
            }
        }
        EXPECT_EQ(e.suspended(Engine::Suspension::Window), c.suspended) << c.events;
    }
}

TEST_F(WindowCoreTest, APassFollowsTheDrawableAndShowsOnlyWhatCanBeSeen) {
    EXPECT_TRUE(core.step(0.25f));
    EXPECT_EQ(engine.screenSize(), (Vec2{1080, 1920}));
    EXPECT_EQ(window.polls, 1);
    EXPECT_EQ(window.swaps, 1);

    window.framebufferWidth = 720, window.framebufferHeight = 1280;  // resized
    core.step(0.25f);
    EXPECT_EQ(engine.screenSize(), (Vec2{720, 1280}));

    window.framebufferWidth = window.framebufferHeight = 0;  // no drawable: the size stays
    core.step(0.25f);
    core.setMinimised(true);
    window.framebufferWidth = 720, window.framebufferHeight = 1280;
    core.step(0.25f);
    EXPECT_EQ(engine.screenSize(), (Vec2{720, 1280}));
    EXPECT_EQ(window.swaps, 2);
    EXPECT_EQ(window.idles, 2);
    EXPECT_EQ(engine.frameCount(), 4u);
}

TEST_F(WindowCoreTest, RealTimeStepsMeasureTheTimeSinceThePreviousOne) {
    window.clock = 5;
    core.step();  // the first: a sixtieth
    window.clock = 5.25;
    core.step();
    EXPECT_NEAR(engine.gameClock(), 1.0f / 60.0f + 0.25f, 1e-5f);
}

TEST_F(WindowCoreTest, ClosedBehindTheCoresBackIsTheSameCloseRequest) {
    window.closeRequested = true;
    EXPECT_FALSE(core.step(0.1f));
    EXPECT_TRUE(seen.empty());  // past the filter, as the close button
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(WindowCoreTest, TheWindowsFullScreenAndTheStoredChoiceAgree) {
    KeyValueStore& store = engine.store();
    core.step(0.1f);
    EXPECT_FALSE(store.has(kFullscreenKey)) << "nothing chosen: the window stays as it opened";
    EXPECT_EQ(window.fullscreenAsks, 0);

    store.setInt(kFullscreenKey, 1);  // the Display panel's switch
    core.step(0.1f);
    EXPECT_TRUE(window.fullscreen);
    core.step(0.1f);
    EXPECT_EQ(window.fullscreenAsks, 1);

    window.fullscreen = false;  // F11, or the browser's own way out
    core.step(0.1f);
    EXPECT_EQ(store.getInt(kFullscreenKey, -1), 0);
    EXPECT_EQ(window.fullscreenAsks, 1);

    // A screen that cannot go full screen is asked once, not every frame.
    window.refusesFullscreen = true;
    store.setInt(kFullscreenKey, 1);
    core.step(0.1f);
    core.step(0.1f);
    EXPECT_FALSE(window.fullscreen);
    EXPECT_EQ(window.fullscreenAsks, 2);
    EXPECT_EQ(store.getInt(kFullscreenKey), 1) << "the choice stays the player's";
}

}  // namespace
