// A headless run hears nothing, so the game's synthesised sounds are never
// made in one: their lengths (which the silent audio system keeps time by)
// are known without their samples.
#include "game_fixture.hpp"

#include "common/sounds.hpp"
#include "sounds.hpp"

namespace {

class HeadlessSound : public GameScene {};

TEST_F(HeadlessSound, PlayingSoundsMakesNoSamples) {
    start(3);
    const char* played[] = {sounds::enemyDeath, sounds::win, sounds::laser};
    for (const char* name : played) audio->PlaySound(name);
    step(5);
    for (const char* name : played) {
        SCOPED_TRACE(name);
        engine::AudioSource* s = source(name);
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->plays(), 0);
        EXPECT_GT(s->clip->duration(), 0.0f);
        EXPECT_FALSE(s->clip->made());
    }
    EXPECT_FALSE(content::levelMusic()->made());
    EXPECT_NEAR(content::levelMusic()->duration(), 8.0f, 0.01f);
}

}  // namespace
