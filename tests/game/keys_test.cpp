// The keyboard and a gamepad in both scenes, driven by input scripts as a
// player's keys would be: the focus's order and its press, the back key and
// the pause, aiming and releasing a shot, the power-up keys.
#include "boot_hooks.hpp"
#include "scenes.hpp"

#include <engine/testing.hpp>
#include "player/playerContoller.hpp"
#include "powerups/gameControl.hpp"

#include <engine/headless.hpp>
#include <engine/input_script.hpp>
#include <engine/state_dump.hpp>
#include <engine/ui.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace engine;

// Every case drives a real scene through one loop: start builds an engine, play feeds it a script,
// and focus and shown read back the result. A test may call play repeatedly, and engine state
// carries over between those calls until the next start.
class Keys : public ::testing::Test {
protected:
    // The seed is fixed, so runs repeat. One frame is stepped here so that the scene is up before
    // a script's frame 1.
    void start(const char* scene, int level = 5) {
        Launch launch;
        launch.scene = scene;
        launch.seed = 11;
        launch.prefInts.emplace_back("level", level);
        launch.prefInts.emplace_back("levelfirst", 1);
        runtime_ = std::make_unique<HeadlessRuntime>(launch, content::bootHooks());
        runtime_->step(1);
    }
    Engine& e() { return runtime_->engine(); }

    // Plays a script whose frames count from the next frame, then `after`
    // frames more.
    void play(const std::string& script, int after = 2) {
        // With the default of two extra frames, "1 key Up\n2 key Left" runs four: Up goes in
        // before the first, Left before the second. A failed ASSERT in here leaves play alone, and
        // the calling test carries on.
        ParsedScript parsed = parseScript(script);
        ASSERT_EQ(parsed.error, "");
        const std::uint64_t base = e().frameCount();
        std::size_t next = 0;
        // The loop ends once all events are used up, so they must be in rising frame order from 1.
        // Several events may share a frame, as when Down and Left are pressed together; they all
        // go in before that frame runs.
        for (std::uint64_t frame = 1; next < parsed.events.size(); ++frame) {
            for (; next < parsed.events.size() && parsed.events[next].frame == frame; ++next) {
                std::string error;
                ASSERT_TRUE(applyEvent(e(), parsed.events[next], error)) << error;
            }
            runtime_->step(1);
            // Frames keep counting while the game is paused, which lets a script time its events
            // across a pause.
            ASSERT_EQ(e().frameCount(), base + frame);
        }
        runtime_->step(after);
    }
    // The focus as the dump names it.
    std::string focus() {
        // With nothing focused the text "null" comes back, so a comparison fails with a readable
        // message.
        SceneObject* o = e().module<KeyModule>()->focused();
        return o ? objectPath(*o) : "null";
    }
    // An inactive parent hides the object too, and a path that finds nothing counts as not shown.
    bool shown(const char* path) {
        SceneObject* o = findByPath(e(), path);
        return o && o->activeInHierarchy();
    }

    std::unique_ptr<HeadlessRuntime> runtime_;
};

struct FocusCase {
    const char* script;
    const char* focus;
};

// Together the cases pin the order info, upgrades, chestButton, settingsButton, play. Down, Right
// and Tab go forward; Up, Left and Shift+Tab go back. The last case holds the pad's Up for two
// frames and still expects a single move.
TEST_F(Keys, TheMenuOpensOnPlayAndTheFocusMovesInReadingOrder) {
    // Reading order: the info button at the top, the row of three panel
    // buttons, then PLAY; the ends wrap round.
    for (const FocusCase& c :
         {FocusCase{"", "menu/play"}, FocusCase{"1 key Down", "menu/info"},
          FocusCase{"1 key Down\n2 key Tab", "menu/upgrades"},
          FocusCase{"1 key Down\n2 key Down\n3 key Right", "menu/chestButton"},
          FocusCase{"1 key Up", "menu/settingsButton"}, FocusCase{"1 key Up\n2 key Left", "menu/chestButton"},
          FocusCase{"1 key Tab\n2 key Shift+Tab", "menu/play"}, FocusCase{"1 pad Down\n2 pad Down", "menu/upgrades"},
          FocusCase{"1 pad Up down\n3 pad Up up", "menu/settingsButton"}}) {
        SCOPED_TRACE(c.script);
        start("Menu");
        play(c.script);
        EXPECT_EQ(focus(), c.focus);
    }
}

TEST_F(Keys, EnterSpaceAndTheButtonAPressTheFocusedControl) {
    for (const char* press : {"key Enter", "key Space", "pad A"}) {
        SCOPED_TRACE(press);
        start("Menu");
        // No movement is needed first, since the menu opens with the focus on PLAY.
        play(std::string("1 ") + press, 3);
        EXPECT_EQ(e().activeSceneName(), "Game");
    }
}

TEST_F(Keys, APanelTakesTheFocusAndItsControlsAloneAreInReach) {
    start("Menu");
    // Up from PLAY wraps to the settings button; Enter opens its panel.
    play("1 key Up\n2 key Enter", 60);
    // The part of the path before the first slash names the panel: "menu/play" would give "menu".
    const std::string first = focus();
    const std::string panel = first.substr(0, first.find('/'));
    EXPECT_NE(panel, "menu");
    // Round every control of the panel and back to the first: none outside it.
    std::vector<std::string> seen{first};
    // The limit of 20 presses keeps a focus that never returns from looping for good; the check
    // after the loop then fails.
    for (int i = 0; i < 20; ++i) {
        play("1 key Down", 0);
        if (focus() == first) break;
        seen.push_back(focus());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(focus().rfind(panel + "/", 0), 0u) << focus();
    }
    EXPECT_EQ(focus(), first);
    // A panel with a single control would return to it at once and prove nothing about the round.
    EXPECT_GE(seen.size(), 2u);
}

TEST_F(Keys, TheBackKeyPausesALevelAndASecondResumesIt) {
    for (const char* back : {"key Escape", "key Backspace", "pad B", "pad Start"}) {
        SCOPED_TRACE(back);
        start("Game");
        const std::string key = std::string("1 ") + back + "\n";
        play(key);
        EXPECT_TRUE(shown("pausePanel"));
        EXPECT_EQ(e().timeScale(), 0.0f);
        EXPECT_EQ(focus(), "pausePanel/card/resume");
        // The panel's taps wait a moment after it shows; then the back key resumes.
        play("30 " + std::string(back));
        EXPECT_FALSE(shown("pausePanel"));
        EXPECT_EQ(e().timeScale(), 1.0f);
    }
}

TEST_F(Keys, LeavingALevelPausesItAndItWaitsForThePlayer) {
    start("Game");
    // The clock is compared exactly later on: not even the frame that loses the focus may add game
    // time.
    const float before = e().gameClock();
    play("1 focus lost");
    EXPECT_TRUE(shown("pausePanel"));
    play("1 focus gained", 120);
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_EQ(e().timeScale(), 0.0f);
    EXPECT_EQ(e().gameClock(), before);
    play("1 key Escape");
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_GT(e().gameClock(), before);
}

TEST_F(Keys, LeavingTheMenuOnlySuspendsIt) {
    start("Menu");
    // The same loss that pauses a level must here open no panel and leave the time scale at 1.
    play("1 focus lost\n40 focus gained", 1);
    EXPECT_FALSE(shown("exitPanel"));
    EXPECT_EQ(focus(), "menu/play");
    EXPECT_EQ(e().timeScale(), 1.0f);
}

struct Aim {
    const char* script;
    int side;  // the shot's side: -1 left, 0 straight up, 1 right
};

// Down pulls the shot back, so the hero flies up, while Left and Right name the side it flies to.
// The release waits until frame 30, after the aim has been held for a while.
TEST_F(Keys, HeldKeysAimTheHeroAndLettingGoLaunchesItThatWay) {
    for (const Aim& a : {Aim{"1 key Space down\n2 key Down down\n30 key Space up", 0},
                         Aim{"1 key Space down\n2 key Down down\n2 key Left down\n30 key Space up", -1},
                         Aim{"1 key Space down\n2 key Down down\n2 key Right down\n30 key Space up", 1},
                         Aim{"1 pad A down\n2 pad Down down\n2 pad Right down\n30 pad A up", 1},
                         Aim{"1 pad A down\n2 pad stick -0.7 -0.7\n30 pad A up", -1}}) {
        SCOPED_TRACE(a.script);
        start("Game");
        SceneObject& hero = e().findFirst<playerContoller>()->object();
        const Vec3 rest = hero.position();
        play(a.script, 1);
        EXPECT_FALSE(e().findFirst<playerContoller>()->permission) << "no shot was released";
        runtime_->step(10);
        const Vec3 now = hero.position();
        EXPECT_GT(now.y - rest.y, 1.0f);
        const float dx = now.x - rest.x;
        // Multiplying by the side lets one check serve both directions: a shot to the left with dx
        // -0.5 gives -0.5 * -1 = 0.5, which passes.
        if (a.side == 0)
            EXPECT_NEAR(dx, 0.0f, 0.05f);
        else
            EXPECT_GT(dx * static_cast<float>(a.side), 0.3f);
    }
}

TEST_F(Keys, AimingWithoutAPullLaunchesNothing) {
    start("Game");
    SceneObject& hero = e().findFirst<playerContoller>()->object();
    const Vec3 rest = hero.position();
    // Space is pressed with no direction, so there is no pull to launch with.
    play("1 key Space", 10);
    EXPECT_NEAR(hero.position().y, rest.y, 0.01f);
}

TEST_F(Keys, TheNumberKeysAndShoulderButtonsFireThePowerUps) {
    struct Fire {
        const char* key;
        // A pointer to member lets each case name the flag its key must set.
        bool gameControl::*active;
    };
    for (const Fire& f : {Fire{"key 1", &gameControl::laserActive}, Fire{"key 2", &gameControl::lightningActive},
                          Fire{"key 3", &gameControl::timeSlowActive}, Fire{"pad LB", &gameControl::laserActive},
                          Fire{"pad RB", &gameControl::lightningActive}, Fire{"pad Y", &gameControl::timeSlowActive}}) {
        SCOPED_TRACE(f.key);
        start("Game");
        gameControl& gc = *e().findFirst<gameControl>();
        gc.laserValu();
        gc.lightningValu();
        gc.timeValu();
        runtime_->step(30);
        // Adding the flags counts the power-ups that are running. Zero here shows that the calls
        // above started none, so the 1 expected after the key is that key's doing and no other
        // power-up came with it.
        int firing = gc.laserActive + gc.lightningActive + gc.timeSlowActive;
        EXPECT_EQ(firing, 0);
        play(std::string("1 ") + f.key);
        EXPECT_TRUE(gc.*f.active);
        firing = gc.laserActive + gc.lightningActive + gc.timeSlowActive;
        EXPECT_EQ(firing, 1);
    }
}

}  // namespace
