// The background track: it starts with the scene, loops in the "Music" group
// of the one mixer both scenes share, and goes quiet with the sound switch.
#include "game_fixture.hpp"

#include "sounds.hpp"

#include "menus/soundManager.hpp"

#include <engine/audio.hpp>

#include <cmath>

namespace {

TEST_F(GameScene, BackgroundTrackPlaysLoopedInTheMusicGroupAndFollowsTheSoundSwitch) {
    start(1);
    engine::SceneObject* o = named("levelMusic");
    ASSERT_NE(o, nullptr);
    auto* source = o->get<engine::AudioSource>();
    auto* music = o->get<soundManager>();
    ASSERT_TRUE(source && music);
    EXPECT_EQ(source->clip, content::levelMusic());
    EXPECT_EQ(music->levelSound, source->clip);
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->plays(), 1);  // on awake
    ASSERT_TRUE(audio->audioMixer);
    EXPECT_EQ(source->outputGroup, audio->audioMixer->group("Music"));
    // Four bars at 120 a minute, nothing ringing past the end.
    EXPECT_NEAR(source->clip->duration(), 8.0f, 2.0f / 44100);

    EXPECT_FALSE(source->mute);
    inv->ChanceSoundValue(1);  // the switch in the settings panels
    step();
    EXPECT_TRUE(source->mute);
    inv->ChanceSoundValue(0);
    step();
    EXPECT_FALSE(source->mute);
}

TEST_F(GameScene, TheMenuAndThePlaySceneShareOneMixer) {
    start(1);
    auto mixer = audio->audioMixer;
    e().loadScene("Menu");
    step();
    auto* menuAudio = e().findFirst<AudioManager>();
    ASSERT_NE(menuAudio, nullptr);
    EXPECT_EQ(menuAudio->audioMixer, mixer);
    EXPECT_EQ(mixer, content::gameMixer());
    ASSERT_NE(named("levelMusic"), nullptr);
}

}  // namespace
