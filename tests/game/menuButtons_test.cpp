// The menu controllers: the main menu's back key, exit confirmation, upgrade
// panel and buttons; the play scene's pause panel and scene changes; the
// studio logo screen and its links.
#include "menu_fixture.hpp"

#include "common/GameSettings.hpp"
#include "economy/inventory.hpp"
#include "menus/AudioManager.hpp"
#include "menus/Quit.hpp"
#include "menus/buttonctrl.hpp"
#include "menus/zendaLogoCTRL.hpp"

#include <engine/animator.hpp>
#include <engine/app.hpp>
#include <engine/headless.hpp>
#include <engine/vibration.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds a small scene around one menu controller at a time, plays key presses and clicks into it,
// and reads the result back from the controller and the headless runtime. A fixture passes its
// scene builder to start(), which registers the menu scene, loads scene 0 and runs one frame
// before the test body begins. Calls that change scenes go through click(), so that they run
// inside a frame; other calls are made directly between frames. Time moves in steps of kFrame, so
// 20 frames make one second and 6 make 0.3 s.
constexpr float kFrame = 0.05f;

// Scene 0 holds the controller under test; scene 1, "Menu", only an object
// that says it is there. Builds of scene 0 are counted to see a reload.
struct Menus : ::testing::Test {
    void start(const std::function<void(engine::Engine&)>& build) {
        rt->registerScene(1, "Menu", [](engine::Engine& e) { e.createObject("menuMarker"); });
        // build is captured by value because this lambda runs again on every reload of scene 0,
        // long after start() has returned.
        rt.load([this, build](engine::Engine& e) {
            ++builds;
            e.createObject("inventory").add<inventory>();
            // Each build replaces the pointer, since the previous object goes away with its scene.
            // The menu scene has no such object, so click() can't be used there until scene 0 is
            // loaded again.
            soon = &e.createObject("soon").add<Soon>();
            build(e);
        });
        rt.step(1, kFrame);
    }
    void frames(int n) { rt.step(n, kFrame); }
    // Clicks during the next frame.
    void click(std::function<void()> call) {
        // Soon empties the call before running it, so one click runs once. The call has finished
        // when click() returns, which lets callers capture locals by reference.
        soon->call = std::move(call);
        frames(1);
    }
    void back() {
        rt.back();
        frames(1);
    }
    engine::Application& app() { return *rt->module<engine::Application>(); }

    engine::HeadlessRuntime rt;
    Soon* soon = nullptr;
    int builds = 0;
};

// The main menu with one sound, "button", whose 400 samples at 8000 a second last 0.05 s. Quit
// gets its manager during the build, before the first frame runs.
struct MainMenu : Menus {
    void SetUp() override {
        start([this](engine::Engine& e) {
            auto& am = e.createObject("AudioManager").add<AudioManager>();
            Sound click;
            click.clipName = "button";
            click.clip = engine::AudioClip::fromFloats("button", 8000, 1, std::vector<float>(400, 0.5f));
            am.sound.push_back(click);
            quit = &addQuit(e);
            quit->Amanager = &am;
        });
    }
    bool exitOpen() const { return quit->exitm->activeSelf(); }
    Quit* quit = nullptr;
};

// The fixture doesn't switch the exit panel off, so its closed state here comes from the
// controller during the frame that start() runs.
TEST_F(MainMenu, StartHidesTheExitConfirmationAndAllowsVibration) {
    EXPECT_FALSE(exitOpen());
    EXPECT_TRUE(quit->vibre);
    EXPECT_FALSE(quit->secontClick);
}

TEST_F(MainMenu, BackKeyOpensTheExitConfirmationAndALaterPressClosesIt) {
    back();
    EXPECT_TRUE(exitOpen());
    EXPECT_FALSE(quit->secontClick);
    frames(1);
    back();  // 0.1 s after the first: it stays open and the wait starts over
    EXPECT_TRUE(exitOpen());
    EXPECT_FALSE(quit->secontClick);
    // Six frames are 0.3 s, enough for the wait begun by the second press to end. With secontClick
    // set, the next press closes the panel.
    frames(6);  // both waits are over
    EXPECT_TRUE(quit->secontClick);
    EXPECT_TRUE(exitOpen());
    back();
    EXPECT_FALSE(exitOpen());
    EXPECT_FALSE(quit->secontClick);
    frames(6);
    EXPECT_FALSE(quit->secontClick);  // nothing was left waiting
    back();
    EXPECT_TRUE(exitOpen());  // and the cycle begins again
}

TEST_F(MainMenu, BackKeyWithTheUpgradePanelOpenOnlyClosesThatPanel) {
    quit->upgradePanel();
    EXPECT_TRUE(quit->upgradePanelAnim->getBool("upActive"));
    EXPECT_TRUE(quit->upPnaleOpened);
    // The vibration counts add up over the whole test, so they are read before the second
    // upgradePanel() call below.
    EXPECT_EQ(rt->module<engine::Vibration>()->requests(), 1);
    EXPECT_EQ(rt->module<engine::Vibration>()->totalMilliseconds(), 60);
    back();
    EXPECT_FALSE(quit->upgradePanelAnim->getBool("upActive"));
    EXPECT_FALSE(quit->upPnaleOpened);
    EXPECT_FALSE(exitOpen());
    // The press spent on the upgrade panel must not start the exit wait, so the flag is still
    // false 0.3 s later.
    frames(6);
    EXPECT_FALSE(quit->secontClick);
    back();
    EXPECT_TRUE(exitOpen());

    quit->upgradePanel();
    quit->upgradePanelClose();
    EXPECT_FALSE(quit->upgradePanelAnim->getBool("upActive"));
    EXPECT_FALSE(quit->upPnaleOpened);
}

TEST_F(MainMenu, ExitConfirmationButtons) {
    back();
    // Lets the wait finish so that secontClick is true; otherwise the check that No() clears it
    // would prove nothing.
    frames(6);
    ASSERT_TRUE(quit->secontClick);
    quit->No();
    EXPECT_FALSE(exitOpen());
    EXPECT_FALSE(quit->secontClick);
    back();
    EXPECT_TRUE(exitOpen());  // after No, the next press opens it again
    EXPECT_FALSE(rt->quitRequested());
    quit->Yes();
    EXPECT_TRUE(rt->quitRequested());
}

TEST_F(MainMenu, StorePageWipeSceneLoadAndClickSound) {
    quit->QuessaButton();
    EXPECT_EQ(app().openedUrls(), std::vector<std::string>{GameSettings::current(rt.engine()).otherGameUrl});

    rt->store().setInt("goldsave", 500);
    rt->store().setInt("first", 1);
    rt->store().setText("_language", "Turkish");
    quit->DeleteAllPrefs();
    EXPECT_TRUE(rt->store().entries().empty());

    quit->buttonSound();
    // The fixture leaves source unset, so this relies on the manager having given the entry one.
    const Sound& buttonEntry = quit->Amanager->sound[0];
    EXPECT_EQ(buttonEntry.source->oneShots(), 1);

    // The scene load comes last because it destroys the objects that quit and its manager belong
    // to.
    click([q = quit] { q->LoadScene("Menu"); });
    EXPECT_EQ(rt->activeSceneName(), "Menu");
    EXPECT_NE(rt->findByName("menuMarker"), nullptr);
}

struct PlayScene : Menus {
    void SetUp() override {
        start([this](engine::Engine& e) {
            ctrl = &e.createObject("buttonctrl").add<buttonctrl>();
            ctrl->pausePanel = &e.createObject("pausePanel");
            ctrl->pausePanel->setActive(false);
        });
    }
    bool paused() const { return ctrl->pausePanel->activeSelf(); }
    buttonctrl* ctrl = nullptr;
};

TEST_F(PlayScene, BackKeyPausesAndOnlyCloseResumes) {
    EXPECT_EQ(ctrl->myInventroy, inventory::instance);
    back();
    EXPECT_TRUE(paused());
    EXPECT_EQ(rt->timeScale(), 0.0f);
    // Read after the pause has taken effect. A time scale of 0 must hold the clock at this exact
    // value through the next eleven frames.
    const float clock = rt->gameClock();
    back();  // again while paused: nothing changes
    frames(10);
    EXPECT_TRUE(paused());
    EXPECT_EQ(rt->timeScale(), 0.0f);
    EXPECT_EQ(rt->gameClock(), clock);
    ctrl->Close();
    EXPECT_FALSE(paused());
    EXPECT_EQ(rt->timeScale(), 1.0f);
}

// Each case starts from a freshly built, paused level holding 30 gold and then leaves it in its
// own way. The expected builds is 2 when scene 0 is built again and 1 when another scene replaces
// it.
TEST_F(PlayScene, LeavingThePausedLevel) {
    struct Case {
        const char* name;
        std::function<void(buttonctrl&)> leave;
        const char* scene;
        int builds;
        float timeScale;
        int levelGold;
    } cases[] = {
        {"replay", [](buttonctrl& c) { c.replay(); }, "Test", 2, 1.0f, 0},
        {"menu", [](buttonctrl& c) { c.LoadSceneMenu("Menu"); }, "Menu", 1, 1.0f, 0},
        // The plain load keeps the time scale and the level's gold.
        {"load", [](buttonctrl& c) { c.LoadScene("Menu"); }, "Menu", 1, 0.0f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt->loadScene(0);
        // Set after loadScene(0), whose build has already raised the count, so each case counts
        // from 1.
        builds = 1;
        frames(1);
        ASSERT_NE(inventory::instance, nullptr);
        inventory::instance->levelGold = 30;
        back();
        ASSERT_EQ(rt->timeScale(), 0.0f);
        // ctrl is copied from the fixture here, after the reload above has pointed it at the new
        // controller.
        click([&c, ctrl = ctrl] { c.leave(*ctrl); });
        EXPECT_EQ(rt->activeSceneName(), c.scene);
        EXPECT_EQ(builds, c.builds);
        EXPECT_EQ(rt->timeScale(), c.timeScale);
        EXPECT_EQ(inventory::instance->levelGold, c.levelGold);  // the inventory that survives the load
        // The plain load leaves the scale at 0, and without this a case placed after it would
        // start frozen.
        rt->setTimeScale(1.0f);
    }
}

TEST_F(PlayScene, DeleteKeyPrefsRemovesOnlyItsKey) {
    rt->store().setInt("tutotiralControll", 1);
    rt->store().setInt("goldsave", 5);
    ctrl->DeleteKeyPrefs();
    EXPECT_FALSE(rt->store().has("tutotiralControll"));
    EXPECT_EQ(rt->store().getInt("goldsave"), 5);
}

// The panel starts hidden and carries its own animator, so zendaPanel and ZendalogoPanel refer to
// the same object.
struct LogoScreen : Menus {
    void SetUp() override {
        start([this](engine::Engine& e) {
            logo = &e.createObject("zendaLogoCTRL").add<zendaLogoCTRL>();
            logo->ZendalogoPanel = &e.createObject("logoPanel");
            logo->ZendalogoPanel->setActive(false);
            logo->zendaPanel = &logo->ZendalogoPanel->add<engine::Animator>();
        });
    }
    zendaLogoCTRL* logo = nullptr;
};

TEST_F(LogoScreen, PanelClosesOneSecondAfterItsClosingAnimationStarts) {
    logo->zendalogoOpen();
    EXPECT_TRUE(logo->ZendalogoPanel->activeSelf());
    logo->zendalogoClose();
    EXPECT_TRUE(logo->zendaPanel->getBool("oo"));
    // 19 frames are 0.95 s, just short of the delay; the next one reaches 1.0 s and hides the
    // panel.
    frames(19);
    EXPECT_TRUE(logo->ZendalogoPanel->activeSelf());
    frames(1);
    EXPECT_FALSE(logo->ZendalogoPanel->activeSelf());
}

TEST_F(LogoScreen, StudioPagesOpenInTheBrowserInOrder) {
    logo->instagram();
    logo->twitter();
    logo->googlePlay();
    const GameSettings& s = GameSettings::current(rt.engine());
    EXPECT_EQ(app().openedUrls(), (std::vector<std::string>{s.instagramUrl, s.twitterUrl, s.googlePlayUrl}));
}

// The addresses are the settings installed on this program's engine (the
// settings file's), and no other engine's.
TEST_F(LogoScreen, StudioPagesAreTheEnginesOwnSettings) {
    GameSettings mine;
    mine.instagramUrl = "https://example.org/photos";
    mine.twitterUrl = "https://example.org/posts";
    GameSettings::install(rt.engine(), mine);
    logo->instagram();
    logo->twitter();
    EXPECT_EQ(app().openedUrls(), (std::vector<std::string>{mine.instagramUrl, mine.twitterUrl}));
    // A second engine with nothing installed must answer with the default settings, which shows
    // that install() is kept per engine.
    engine::HeadlessRuntime other;
    EXPECT_EQ(GameSettings::current(other.engine()).instagramUrl, GameSettings{}.instagramUrl);
}

TEST_F(LogoScreen, ReplayReloadsTheActiveSceneAndLoadSceneGoesByName) {
    click([l = logo] { l->replay(); });
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(rt->activeSceneIndex(), 0);
    // logo is read again here because the replay rebuilt the scene, and the pointer captured for
    // the first click no longer refers to a live object.
    click([l = logo] { l->LoadScene("Menu"); });
    EXPECT_EQ(rt->activeSceneIndex(), 1);
}

}  // namespace
