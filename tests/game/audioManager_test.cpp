// The audio manager: an entry's own source on a named child, first match
// wins, and the sound switch.
#include "game_fixture.hpp"

#include "menus/AudioManager.hpp"

#include "economy/inventory.hpp"

#include <engine/headless.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Plays named sounds through an AudioManager in a small scene with synthetic clips, and checks
// which source a request reaches and when it is dropped. build() fills the sound list while the
// scene loads. The sources exist only after a step has run the manager's start, so the tests step
// before they look at them. The last test uses the GameScene fixture instead, to check the clips
// that the game's own scene carries.
struct AudioScene : ::testing::Test {
    void build(std::vector<std::string> names) {
        rt.load([this, names](engine::Engine& e) {
            e.createObject("inventory").add<inventory>();
            auto& am = e.createObject("AudioManager").add<AudioManager>();
            for (auto& n : names) {
                Sound s;
                s.clipName = n;
                // 800 mono samples at 8000 Hz give a clip of 0.1 s.
                s.clip = engine::AudioClip::fromFloats(n, 8000, 1, std::vector<float>(800, 0.5f));
                am.sound.push_back(s);
            }
            manager = &am;
        });
    }
    engine::HeadlessRuntime rt;
    AudioManager* manager = nullptr;
};

TEST_F(AudioScene, EveryEntryGetsASourceOnAChildNamedAfterIt) {
    build({"laser", "time", "win"});
    rt.step(1);
    const auto& kids = manager->object().children();
    ASSERT_EQ(kids.size(), 3u);
    // The name joins the list index and clipName, so entries that share a clipName still get
    // distinct children.
    EXPECT_EQ(kids[0]->name(), "Sound_0_laser");
    EXPECT_EQ(kids[1]->name(), "Sound_1_time");
    EXPECT_EQ(kids[2]->name(), "Sound_2_win");
    EXPECT_EQ(manager->sound[1].source, kids[1]->get<engine::AudioSource>());
    EXPECT_EQ(manager->sound[1].source->clip, manager->sound[1].clip);
}

TEST_F(AudioScene, FirstMatchWinsAndUnknownNamesAreIgnored) {
    build({"laser", "laser", "win"});
    rt.step(2);
    manager->PlaySound("laser");
    manager->PlaySound("Laser");  // names compare exactly
    manager->PlaySound("nothing");
    EXPECT_EQ(manager->sound[0].source->plays(), 1);
    EXPECT_EQ(manager->sound[1].source->plays(), 0);
    manager->PlaySoundOne("win");
    manager->PlaySoundOne("win");
    EXPECT_EQ(manager->sound[2].source->oneShotsPlaying(), 2);  // overlapping copies
    manager->StopSound("win");
    EXPECT_EQ(manager->sound[2].source->oneShotsPlaying(), 0);
}

// Asks for a sound from its start step, before any frame step has run.
struct EarlyCaller : engine::Behaviour {
    void onStart() override { AudioManager::instance->PlaySound("laser"); }
};

TEST_F(AudioScene, SoundSwitchedOffOrBeforeTheFirstFrameDoesNothing) {
    build({"laser"});
    // Added after the manager, whose instance pointer must already be set when this start runs.
    rt->createObject("early").add<EarlyCaller>();
    rt.step(1);
    EXPECT_EQ(manager->sound[0].source->plays(), 0);  // dropped: the switch was not read yet
    EXPECT_TRUE(manager->soundPermision);
    // A stored 1 switches sound off and 0 switches it on; before the test stored anything it came
    // out on. The steps after each store let the manager pick up the new value before the next
    // request.
    rt->store().setInt("soundValue", 1);
    rt.step(2);
    manager->PlaySound("laser");
    EXPECT_EQ(manager->sound[0].source->plays(), 0);
    rt->store().setInt("soundValue", 0);
    rt.step(2);
    manager->PlaySound("laser");
    EXPECT_EQ(manager->sound[0].source->plays(), 1);
}

using GameSounds = GameScene;

TEST_F(GameSounds, EveryNameTheGamePlaysHasAnEntryInThePlayScene) {
    start(1);
    AudioManager* am = audio;
    for (const char* name :
         {"enemyDeath", "bulletSound", "rocketDeath", "rocketThrow", "rocketGoing", "fiveX", "laser", "lignhtning",
          "time", "timePoweron", "win", "collect", "lose", "reviveEffectSound", "button"}) {
        auto it = std::find_if(am->sound.begin(), am->sound.end(), [&](const Sound& s) { return s.clipName == name; });
        // ASSERT rather than EXPECT, because the lines below dereference the iterator and then the
        // clip.
        ASSERT_NE(it, am->sound.end()) << name;
        ASSERT_NE(it->clip, nullptr) << name;
        EXPECT_GT(it->clip->duration(), 0.03f) << name;
    }
}

}  // namespace
