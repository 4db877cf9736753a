// Scenery behaviours: scrolling clouds, the menu hero's wall glow, glow
// fade-in and the saucer spawner.
#include "level/ufoSpawner.hpp"
#include "menus/cloud.hpp"
#include "player/sahderCTRL.hpp"
#include "player/slayerMenu.hpp"

#include <engine/headless.hpp>
#include <engine/mesh.hpp>
#include <engine/random.hpp>

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// Two meshes start on one shared material; the cloud sits on the first and its meshOne points at
// the other. The frame step scrolls the layer's own copy, while cloudOne() writes to the material
// that meshOne still shares. The starting offset of 0.3 lets a restored value be told from a plain
// zero.
TEST(Cloud, ScrollsItsOwnCopyByTheGameClockAndPutsTheSharedOneBack) {
    engine::HeadlessRuntime rt;
    auto shared = engine::Material::create();
    shared->setTextureOffset("_MainTex", {0.3f, 0});
    cloud* c = nullptr;
    engine::MeshRenderer* other = nullptr;
    rt.load([&](engine::Engine& e) {
        auto& layer = e.createObject("layer");
        layer.add<engine::MeshRenderer>(engine::meshes::quad(), shared);
        auto& o = e.createObject("other");
        other = &o.add<engine::MeshRenderer>(engine::meshes::quad(), shared);
        c = &layer.add<cloud>();
        c->meshOne = other;
    });
    // 25 seconds give 2.5, a rate of 0.1 a second. The offset is set from the clock and not added
    // to the start, which would give 2.8.
    rt.run(25.0f, 0.05f);
    auto* own = c->object().get<engine::MeshRenderer>();
    EXPECT_NEAR(own->material().textureOffset("_MainTex").x, 2.5f, 1e-3f);
    EXPECT_EQ(shared->textureOffset("_MainTex"), (Vec2{0.3f, 0}));  // the shared one is left alone
    c->cloudOne();                                                  // scrolls the shared material of the first mesh
    EXPECT_NEAR(shared->textureOffset("_MainTex").x, 2.5f, 1e-3f);
    c->setEnabled(false);  // and disabling puts it back as it came
    EXPECT_EQ(shared->textureOffset("_MainTex"), (Vec2{0.3f, 0}));
    // With the time scale at zero the frames go on but the game clock stands at 25 seconds.
    rt->setTimeScale(0);
    c->setEnabled(true);
    rt.run(1.0f, 0.05f);
    EXPECT_NEAR(own->material().textureOffset("_MainTex").x, 2.5f, 1e-3f);  // stopped while paused
}

// A hero with a material of its own for each block, so that the glows cannot mix. One step after
// loading lets it run its first frame before a test touches anything.
class MenuHeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.load([this](engine::Engine& e) {
            hero = &e.createObject("hero").add<slayerMenu>();
            for (auto* m :
                 {&hero->topBlockShader, &hero->leftBlockShader, &hero->rightBlockShader, &hero->downBlockShader})
                *m = engine::Material::create();
        });
        rt.step(1);
    }
    // Calls the collision handler directly with a new object that carries the tag, so no physics
    // is needed. Each touch adds another object to the scene.
    void touch(const char* tag) {
        auto& o = rt->createObject(tag);
        o.setTag(tag);
        hero->onCollision(engine::Contact{&o, nullptr});
    }
    engine::HeadlessRuntime rt;
    slayerMenu* hero = nullptr;
};

TEST_F(MenuHeroTest, TopLightsFastAndFadesSlowly) {
    touch("topBlock");
    rt.run(0.13f, 0.01f);
    EXPECT_GT(hero->tT, 1.0f);
    EXPECT_GT(hero->topBlockShader->getFloat("Vector1_FEFF47F1"), 1.0f);
    rt.run(1.0f, 0.01f);  // the phase has flipped: the next touch turns it off
    touch("topBlock");
    EXPECT_FALSE(hero->top);
    // The way down is slower than the way up: after 1.05 seconds the value is still above 0.1, and
    // it is below by 1.35, while rising past 1 took at most 0.13.
    rt.run(1.05f, 0.01f);
    EXPECT_GT(hero->tT, 0.1f);
    rt.run(0.3f, 0.01f);
    EXPECT_LT(hero->tT, 0.1f);
}

TEST_F(MenuHeroTest, RightAndBottomStartDarkLeftTwiceInASecondStaysLit) {
    touch("rightBlock");
    touch("downBlock");
    EXPECT_FALSE(hero->right);
    EXPECT_FALSE(hero->down);
    touch("leftBlock");
    rt.run(0.5f, 0.01f);
    // Half a second after the first touch the phase has not flipped yet, so this one lights the
    // block again instead of turning it off.
    touch("leftBlock");
    EXPECT_TRUE(hero->left);
    // That makes 1.1 seconds since the first touches, so the phase has flipped and right now
    // lights where it went dark before.
    rt.run(0.6f, 0.01f);
    touch("rightBlock");
    EXPECT_TRUE(hero->right);
}

TEST(GlowFade, FromZeroToOneInTwoSecondsAndOnFromWhereItStood) {
    engine::HeadlessRuntime rt;
    sahderCTRL* fade = nullptr;
    rt.load([&](engine::Engine& e) {
        fade = &e.createObject("fade").add<sahderCTRL>();
        fade->mat = engine::Material::create();
    });
    // The fade begins at zero on its first frame and gains half a unit a second, so one more
    // second gives 0.5.
    rt.step(1, 0.1f);
    EXPECT_FLOAT_EQ(fade->mat->getFloat("Vector1_FEFF47F1"), 0.0f);
    rt.run(1.0f, 0.1f);
    float half = fade->mat->getFloat("Vector1_FEFF47F1");
    EXPECT_NEAR(half, 0.5f, 1e-4f);
    fade->object().setActive(false);
    // Time spent inactive does not count: the step after waking adds 0.1 / 2 to the 0.5 and gives
    // 0.55.
    rt.run(5.0f, 0.1f);
    fade->object().setActive(true);
    rt.step(1, 0.1f);
    EXPECT_NEAR(fade->mat->getFloat("Vector1_FEFF47F1"), 0.55f, 1e-4f);  // no fade from zero again
    // Three more seconds would carry 0.55 to 2.05; the value stops at 1.
    rt.run(3.0f, 0.1f);
    EXPECT_FLOAT_EQ(fade->mat->getFloat("Vector1_FEFF47F1"), 1.0f);
}

// A spawner away from the origin with two templates, both tagged "ufo" so that ufos() counts
// whichever was picked. The random source is seeded before loading, which makes the waits and
// places the same on each run.
class UfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt->random().seed(9);
        rt.load([this](engine::Engine& e) {
            auto& o = e.createObject("spawner");
            o.setLocalPosition({1, 2, 3});
            spawner = &o.add<ufoSpawner>();
            for (int i = 0; i < 2; ++i)
                spawner->ufo.push_back(
                    engine::Template("ufo" + std::to_string(i), [](engine::Engine& en) -> engine::SceneObject& {
                        auto& u = en.createObject("ufo");
                        u.setTag("ufo");
                        return u;
                    }));
            spawner->starWait = 3;
            spawner->spawnLeansWait = 2;
            spawner->spawnMostWait = 4;
            spawner->spawnValues = {5, 9, 0};
        });
    }
    std::size_t ufos() { return rt->findWithTag("ufo").size(); }
    engine::HeadlessRuntime rt;
    ufoSpawner* spawner = nullptr;
};

TEST_F(UfoTest, FirstAfterTheStartWaitThenEveryTwoToFourSecondsAroundTheSpawner) {
    rt.run(2.9f, 0.05f);
    EXPECT_EQ(ufos(), 0u);
    rt.run(0.2f, 0.05f);
    EXPECT_EQ(ufos(), 1u);
    rt.run(1.9f, 0.05f);
    EXPECT_EQ(ufos(), 1u);  // not before two seconds
    // The clock now reads 7.2, past 3 + 4 = 7, the latest time for the second. A third could come
    // from 7 on if both waits were near two seconds, so the exact count leans on the seed.
    rt.run(2.2f, 0.05f);
    EXPECT_EQ(ufos(), 2u);  // and by four
    for (auto* u : rt->findWithTag("ufo")) {
        EXPECT_FLOAT_EQ(u->position().y, 3.0f);  // one above the spawner, whatever spawnValues.y says
        EXPECT_FLOAT_EQ(u->position().z, 3.0f);
        // spawnValues.x is the reach to either side: 1 - 5 to 1 + 5, so -4 to 6.
        EXPECT_LE(std::fabs(u->position().x - 1.0f), 5.0f);
    }
}

TEST_F(UfoTest, StopEndsTheRoutineAtItsNextTurnAndAPauseHoldsIt) {
    rt.run(3.1f, 0.05f);
    ASSERT_EQ(ufos(), 1u);
    rt->setTimeScale(0);
    // Far longer than the longest wait of four seconds, so a routine that counted real time would
    // have spawned more.
    rt.run(20.0f, 0.05f);
    EXPECT_EQ(ufos(), 1u);
    rt->setTimeScale(1);
    // The routine is inside a wait when this is set. Ten seconds cover the rest of that wait, and
    // the turn after it ends without a ufo.
    spawner->stop = true;
    rt.run(10.0f, 0.05f);
    EXPECT_EQ(ufos(), 1u);
}

}  // namespace
