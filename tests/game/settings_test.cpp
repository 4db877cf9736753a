// The settings panels: the main menu's and the in-play sound and vibration
// switches with their off marks, the audio listener and the menu's vibration
// gate; the audio sliders panel with its stored levels and mute switch.
#include <engine/testing.hpp>

#include "menu_fixture.hpp"

#include "economy/inventory.hpp"
#include "menus/AudioManager.hpp"
#include "menus/Quit.hpp"
#include "menus/settings.hpp"
#include "menus/settings1.hpp"
#include "menus/settings2.hpp"

#include "common/GameSettings.hpp"

#include <engine/animator.hpp>
#include <engine/app.hpp>
#include <engine/audio.hpp>
#include <engine/headless.hpp>
#include <engine/ui.hpp>
#include <engine/vibration.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks that the settings panels, the store and the audio and vibration they govern agree. A
// switch method writes the store, and a later frame step brings the marks into line, in the menu
// also the listener and the vibration gate. On the sliders panel a control's change event calls
// the panel, which passes the value on to the mixer or the listener volume and stores it. For both
// switches a stored 1 means off and 0 means on. kAbsent stands for a key that is left unwritten,
// not for a stored -1.
constexpr int kAbsent = -1;

// A scene with the inventory, the listener, two marks (active, as content
// leaves them) and one of the two switch panels; the menu's panel also gets
// the Quit controller and its animators. Each start is a fresh program.
struct SwitchPanels : ::testing::Test {
    // Stored values go in before load(), because the panel reads them from its first frame.
    // Replacing rt destroys the runtime before it, so no pointer taken from that one may be used
    // afterwards. Only the chosen panel's pointers are set: with menu false, quit and menuPanel
    // are left as they were.
    void start(int vibration, int sound, bool menu = true) {
        rt = std::make_unique<engine::HeadlessRuntime>();
        if (vibration != kAbsent) (*rt)->store().setInt("vibrationValue", vibration);
        if (sound != kAbsent) (*rt)->store().setInt("soundValue", sound);
        rt->load([this, menu](engine::Engine& e) {
            e.createObject("inventory").add<inventory>();
            listener = &e.createObject("AudioListener").add<engine::AudioListener>();
            vibraMark = &e.createObject("vibraClosed");
            valumeMark = &e.createObject("valumeClosed");
            if (menu) {
                quit = &addQuit(e);
                menuPanel = &e.createObject("settingsPanel").add<settings1>();
                menuPanel->settingsAnim = &menuPanel->object().add<engine::Animator>();
                menuPanel->Quessapanel = &e.createObject("quessaPanel").add<engine::Animator>();
                menuPanel->vibraButtonClosed = vibraMark;
                menuPanel->valumeButtonClosed = valumeMark;
            } else {
                playPanel = &e.createObject("settingsPanel").add<settings2>();
                playPanel->vibraButtonClosed = vibraMark;
                playPanel->valumeButtonClosed = valumeMark;
            }
        });
        // Runs the first frame, so that the marks and the listener already reflect the store when
        // the test looks.
        rt->step();
    }
    engine::KeyValueStore& store() { return (*rt)->store(); }
    engine::Vibration& vibration() { return *(*rt)->module<engine::Vibration>(); }

    std::unique_ptr<engine::HeadlessRuntime> rt;
    engine::AudioListener* listener = nullptr;
    engine::SceneObject* vibraMark = nullptr;
    engine::SceneObject* valumeMark = nullptr;
    Quit* quit = nullptr;
    settings1* menuPanel = nullptr;
    settings2* playPanel = nullptr;
};

TEST_F(SwitchPanels, MenuShowsTheStoredSwitchesFromTheFirstFrame) {
    struct Case {
        int vibration, sound;
        bool vibraMarkShown, valumeMarkShown, listenerOn, vibre;
    } cases[] = {
        {kAbsent, kAbsent, false, false, true, true},
        {1, 1, true, true, false, false},
        {0, 1, false, true, false, true},
        {1, 0, true, false, true, false},
        // Neither on nor off: the marks stay as content left them, the listener and the gate too.
        {2, 2, true, true, true, true},
    };
    // An absent key counts as 0, so a first start has sound and vibration on. A 1 shows the mark
    // and closes the listener or the gate. The two mixed cases show that neither key drives the
    // other's mark.
    for (const Case& c : cases) {
        SCOPED_TRACE("vibration " + std::to_string(c.vibration) + ", sound " + std::to_string(c.sound));
        start(c.vibration, c.sound);
        EXPECT_EQ(vibraMark->activeSelf(), c.vibraMarkShown);
        EXPECT_EQ(valumeMark->activeSelf(), c.valumeMarkShown);
        EXPECT_EQ(listener->enabled(), c.listenerOn);
        EXPECT_EQ(quit->vibre, c.vibre);
        // The panel finds both by itself: start() hands it neither the Quit controller nor the
        // listener.
        EXPECT_EQ(menuPanel->quitScrpt, quit);
        EXPECT_EQ(menuPanel->audioListener, listener);
    }
}

TEST_F(SwitchPanels, MenuSwitchesStoreAndTakeEffectOnTheNextFrame) {
    start(0, 1);
    ASSERT_FALSE(listener->enabled());

    // The method names follow the stored value and not the sound: volumeFalse() stores 0 and
    // brings the sound back, valumeTrue() stores 1 and silences it. The vibration pair works the
    // same way.
    menuPanel->volumeFalse();
    EXPECT_EQ(store().getInt("soundValue"), 0);
    EXPECT_EQ(menuPanel->ValumeCount, 0);
    EXPECT_FALSE(listener->enabled());  // the frame step switches it
    rt->step();
    EXPECT_TRUE(listener->enabled());
    EXPECT_FALSE(valumeMark->activeSelf());

    menuPanel->valumeTrue();
    EXPECT_EQ(store().getInt("soundValue"), 1);
    rt->step();
    EXPECT_FALSE(listener->enabled());
    EXPECT_TRUE(valumeMark->activeSelf());

    // Vibration off: the upgrade button no longer buzzes.
    menuPanel->vibreTrue();
    EXPECT_EQ(store().getInt("vibrationValue"), 1);
    EXPECT_EQ(menuPanel->VibraCount, 1);
    rt->step();
    EXPECT_FALSE(quit->vibre);
    EXPECT_TRUE(vibraMark->activeSelf());
    // The gate is tried through a real user of it. No request may be made here, and the same call
    // after vibreFalse() must make exactly one.
    quit->upgradePanel();
    EXPECT_EQ(vibration().requests(), 0);

    menuPanel->vibreFalse();
    EXPECT_EQ(store().getInt("vibrationValue"), 0);
    rt->step();
    EXPECT_TRUE(quit->vibre);
    EXPECT_FALSE(vibraMark->activeSelf());
    quit->upgradePanel();
    EXPECT_EQ(vibration().requests(), 1);
    // 60 in total, for a single request, so the press made while the gate was closed was not held
    // back and played later.
    EXPECT_EQ(vibration().totalMilliseconds(), 60);
}

// A search that skips disabled components would miss the listener here, and sound could then not
// be switched on again. Opening the panel must therefore end with the reference still set.
TEST_F(SwitchPanels, OpeningThePanelWithSoundOffStillReachesTheSwitchedOffListener) {
    start(0, 1);
    ASSERT_FALSE(listener->enabled());
    menuPanel->SettinsgPanelOpen();
    EXPECT_TRUE(menuPanel->settingsAnim->getBool("open"));
    EXPECT_EQ(menuPanel->audioListener, listener);
    EXPECT_EQ(menuPanel->quitScrpt, quit);
    menuPanel->volumeFalse();
    rt->step();
    EXPECT_TRUE(listener->enabled());
    // The flag alone would not show that the audio system has taken up the listener again; a gain
    // above zero does.
    EXPECT_GT((*rt)->module<engine::AudioSystem>()->listenerGain(), 0.0f);
    menuPanel->SettinsgPanelClose();
    EXPECT_FALSE(menuPanel->settingsAnim->getBool("open"));
}

TEST_F(SwitchPanels, CrossPromotionPanelAndTheOtherGamesStorePage) {
    start(kAbsent, kAbsent);
    menuPanel->QuessaPanelOpen();
    EXPECT_TRUE(menuPanel->Quessapanel->getBool("open"));
    menuPanel->QuessaPanelClose();
    EXPECT_FALSE(menuPanel->Quessapanel->getBool("open"));
    menuPanel->QuessaButton();
    // The whole list is compared, so opening a second page would fail as well. The expected
    // address is read from the settings of the running engine.
    EXPECT_EQ((*rt)->module<engine::Application>()->openedUrls(),
              std::vector<std::string>{GameSettings::current(rt->engine()).otherGameUrl});
}

TEST_F(SwitchPanels, InPlayPanelMarksFollowTheSwitchesAndSoundSwitchesTheListenerAtOnce) {
    start(1, 1, false);
    EXPECT_TRUE(vibraMark->activeSelf());
    EXPECT_TRUE(valumeMark->activeSelf());
    EXPECT_TRUE(listener->enabled());  // its frame step leaves the listener alone
    EXPECT_EQ(playPanel->audioListener, listener);

    // The listener is already on, so only the store changes here. The calls that follow show it
    // switching off and on within the call, with no step between.
    playPanel->volumeFalse();
    EXPECT_EQ(store().getInt("soundValue"), 0);
    EXPECT_TRUE(listener->enabled());
    playPanel->valumeTrue();
    EXPECT_EQ(store().getInt("soundValue"), 1);
    EXPECT_FALSE(listener->enabled());
    playPanel->volumeFalse();
    EXPECT_TRUE(listener->enabled());
    // The marks, unlike the listener, wait for a frame step.
    rt->step();
    EXPECT_FALSE(valumeMark->activeSelf());

    playPanel->vibreFalse();
    EXPECT_EQ(store().getInt("vibrationValue"), 0);
    rt->step();
    EXPECT_FALSE(vibraMark->activeSelf());
    playPanel->vibreTrue();
    EXPECT_EQ(store().getInt("vibrationValue"), 1);
    rt->step();
    EXPECT_TRUE(vibraMark->activeSelf());
}

// The sliders panel wired as the scene wires it: the sliders' and the
// toggle's change events call the panel. The mixer's level range is
// decibels, so a level reaches the mixer unchanged.
struct SlidersPanel : ::testing::Test {
    // A test that wants stored levels writes them before calling this, which it can do because rt
    // is a member and not made here. Each slider gets its range of -80 to 0 before the first frame
    // gives it a level, so a stored -35.5 fits.
    void start() {
        rt.load([this](engine::Engine& e) {
            e.createObject("inventory").add<inventory>();
            e.createObject("AudioListener").add<engine::AudioListener>();
            auto& am = e.createObject("AudioManager").add<AudioManager>();
            am.audioMixer = mixer;
            panel = &e.createObject("audioPanel").add<settings>();
            panel->backgruound = &e.createObject("background");
            auto slider = [&](const char* name) {
                auto& s = e.createObject(name).add<engine::Slider>();
                s.minValue = -80;
                s.maxValue = 0;
                return &s;
            };
            panel->sfx = slider("sfx");
            panel->music = slider("music");
            panel->muteT = &e.createObject("mute").add<engine::Toggle>();
            panel->sfx->addChangeHandler([this](float v) { panel->SetSFXVolume(v); });
            panel->music->addChangeHandler([this](float v) { panel->SetMusicVolume(v); });
            // The toggle's new state is dropped, as mute() takes no argument.
            panel->muteT->addChangeHandler([this](bool) { panel->mute(); });
        });
        rt.step();
    }
    engine::KeyValueStore& store() { return rt->store(); }

    // The lambda runs while the fixture is constructed, so the mixer is complete before start()
    // hands it to the AudioManager. Effects and music have a parameter and a group each, which
    // lets a test see that one level leaves the other alone.
    std::shared_ptr<engine::AudioMixer> mixer = [] {
        auto m = std::make_shared<engine::AudioMixer>();
        m->exposeParameter("SFXVolume", m->addGroup("SFX"), engine::AudioMixer::decibels(), -5);
        m->exposeParameter("MusicVolume", m->addGroup("Music"), engine::AudioMixer::decibels(), -5);
        return m;
    }();
    engine::HeadlessRuntime rt;
    settings* panel = nullptr;
};

TEST_F(SlidersPanel, FirstStartShowsZeroLevelsAndAnUncheckedMute) {
    start();
    EXPECT_EQ(panel->audioManager, AudioManager::instance);
    // With nothing stored both levels are 0, the top of the range, so a first start is at full
    // level.
    EXPECT_EQ(panel->sfx->value(), 0.0f);
    EXPECT_EQ(panel->music->value(), 0.0f);
    EXPECT_FALSE(panel->muteT->isOn());
    EXPECT_TRUE(panel->backgruound->activeSelf());
    EXPECT_EQ(engine::AudioListener::volume(rt.engine()), 1.0f);
    // Showing the unchecked toggle must not write the key; only a change by the player does.
    EXPECT_FALSE(store().has("mute"));
}

TEST_F(SlidersPanel, StoredLevelsAndMuteAreShownAndApplied) {
    // These levels, and the others used here, are exact in binary, so plain equality is enough for
    // the floats.
    store().setFloat("sfxlvl", -20);
    store().setFloat("musiclvl", -35.5f);
    store().setInt("mute", 1);
    start();
    EXPECT_EQ(panel->sfx->value(), -20.0f);
    EXPECT_EQ(panel->music->value(), -35.5f);
    EXPECT_EQ(mixer->getFloat("SFXVolume"), -20.0f);
    EXPECT_EQ(mixer->getFloat("MusicVolume"), -35.5f);
    EXPECT_TRUE(panel->muteT->isOn());
    EXPECT_EQ(engine::AudioListener::volume(rt.engine()), 0.0f);
    EXPECT_FALSE(panel->backgruound->activeSelf());
}

TEST_F(SlidersPanel, LevelsAndMuteAreStoredAsTheyChange) {
    start();
    // Setting the value raises the change event. No step is run, so the mixer and the store must
    // both follow within the call.
    panel->sfx->setValue(-12.5f);
    EXPECT_EQ(mixer->getFloat("SFXVolume"), -12.5f);
    EXPECT_EQ(store().getFloat("sfxlvl"), -12.5f);
    panel->music->setValue(-60);
    EXPECT_EQ(mixer->getFloat("MusicVolume"), -60.0f);
    EXPECT_EQ(store().getFloat("musiclvl"), -60.0f);
    EXPECT_EQ(mixer->getFloat("SFXVolume"), -12.5f);  // each level has its own parameter

    panel->muteT->setIsOn(true);
    EXPECT_EQ(store().getInt("mute"), 1);
    EXPECT_EQ(engine::AudioListener::volume(rt.engine()), 0.0f);
    EXPECT_FALSE(panel->backgruound->activeSelf());
    // Unmuting stores a 0 rather than removing the key, and puts the listener volume back to full.
    panel->muteT->setIsOn(false);
    EXPECT_EQ(store().getInt("mute"), 0);
    EXPECT_EQ(engine::AudioListener::volume(rt.engine()), 1.0f);
    EXPECT_TRUE(panel->backgruound->activeSelf());
}

}  // namespace
