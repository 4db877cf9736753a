// The shot cycle: the drag's measures and the arrow, the release's timeline,
// the lock-on and the return, and the wall glow toggles.
#include "game_fixture.hpp"

#include <engine/camera.hpp>
#include <engine/physics.hpp>
#include <engine/renderer.hpp>

#include <cmath>

namespace {

class ShotTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        start(3);
        lm->play = false;
        step();
    }
    engine::Vec2 screenOf(engine::Vec3 world) {
        engine::Vec3 s = engine::Camera::main(e())->worldToScreen(world);
        return {s.x, s.y};
    }
    // A pull of `d` (in the play plane) straight down from the hero, the way a person does it.
    void pullAndRelease(float d) {
        engine::Vec3 h = hero->object().position();
        runtime().press(screenOf(h));
        step();
        runtime().move(screenOf(h - engine::Vec3{0, d, 0}));
        step(3);
        runtime().release(screenOf(h - engine::Vec3{0, d, 0}));
        step();
    }
    // Places the pointer marker and runs one drag step.
    void dragTo(engine::Vec3 marker) {
        hero->mousePointA->setPosition(marker);
        hero->onPointerDrag();
    }
    bool arrowShown() { return hero->arrow->get<engine::MeshRenderer>()->visible; }
};

TEST_F(ShotTest, PullPastTwoGivesFullPowerAndTheArrowFollowsItsTwoRules) {
    engine::Vec3 H = hero->object().position();
    struct Case {
        float pull;
        float safe;
        bool mirrored;
    } cases[] = {{1.0f, 1.0f, true}, {2.0f, 2.0f, true}, {2.01f, 3.0f, true}, {3.0f, 3.0f, true}, {3.2f, 3.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("pull " + std::to_string(c.pull));
        // The marker sits at its own depth; the pull is measured in three dimensions.
        float depth = -0.8f;
        float planar = std::sqrt(c.pull * c.pull - depth * depth);
        engine::Vec3 P = H + engine::Vec3{0, -planar, depth};
        dragTo(P);
        EXPECT_NEAR(hero->currentDistance, c.pull, 1e-4f);
        EXPECT_NEAR(hero->safeSapce, c.safe, 1e-4f);
        EXPECT_NEAR(hero->ShootPower, c.safe * 15.0f, 1e-3f);
        engine::Vec3 a = hero->arrow->position();
        if (c.mirrored) {
            EXPECT_NEAR(a.x, 2 * H.x - P.x, 1e-4f);
            EXPECT_NEAR(a.y, 4 * H.y - P.y, 1e-4f);
            EXPECT_NEAR(a.z, -4.0f, 1e-4f);
        } else {
            engine::Vec3 want = H - (P - H).normalized() * hero->maxDistance;
            EXPECT_NEAR(a.x, want.x, 1e-4f);
            EXPECT_NEAR(a.y, want.y, 1e-4f);
            EXPECT_NEAR(a.z, -2.0f, 1e-4f);
        }
        EXPECT_TRUE(arrowShown());
        float L = std::log2(1 + c.safe / 2);
        EXPECT_NEAR(hero->arrow->localScale().y, 0.8f + 0.0009f * L, 1e-6f);
        // The aim guide lies twelve pulls the other way, at depth -2.
        EXPECT_NEAR(hero->mousePointB->position().z, -2.0f, 1e-5f);
    }
}

TEST_F(ShotTest, ArrowTurnsByTheAngleToTheRightAxis) {
    engine::Vec3 H = hero->object().position();
    dragTo(H + engine::Vec3{-1, -1, 0});                                   // in the plane: 90 degrees from forward
    EXPECT_NEAR(hero->arrow->rotation().eulerDegrees().z, 135.0f, 1e-2f);  // positive at exactly 90
    dragTo(H + engine::Vec3{-1, -1, -0.8f});                               // behind forward: the angle turns negative
    float z = hero->arrow->rotation().eulerDegrees().z;
    EXPECT_GT(z, 180.0f);  // -b reads as 360 - b
}

TEST_F(ShotTest, NoPermissionNoDragNoRelease) {
    hero->permission = false;
    hero->anim->setBool("open", false);
    dragTo(hero->object().position() + engine::Vec3{0, -1, 0});
    hero->onPointerRelease();
    EXPECT_FALSE(hero->anim->getBool("open"));
    EXPECT_FALSE(arrowShown());
    EXPECT_EQ(hero->ShootPower, 0.0f);
}

TEST_F(ShotTest, TimelineOfOneShot) {
    auto* body = hero->object().get<engine::RigidBody>();
    pullAndRelease(2.5f);  // the release comes at about t0
    const float t0 = e().gameClock();
    EXPECT_FALSE(hero->permission);
    EXPECT_GT(body->velocity().y, 10.0f);  // flung away from the pointer
    EXPECT_FALSE(arrowShown());
    auto until = [&](float t) { run(t0 + t - e().gameClock()); };

    // An enemy to lock onto.
    lm->play = false;
    e().copy(spawner->enemy, {1.5f, 3, 0});
    until(0.45f);
    EXPECT_FALSE(hero->enmayLock);
    until(0.55f);
    EXPECT_TRUE(hero->enmayLock);
    EXPECT_EQ(hero->shootValue, 0.0f);
    until(2.95f);
    EXPECT_FALSE(hero->back);
    until(3.05f);
    EXPECT_TRUE(hero->back);
    EXPECT_TRUE(hero->BackCallLight->activeSelf());
    EXPECT_TRUE(hero->slayerCollider->isTrigger);
    EXPECT_FALSE(hero->enmayLock);
    until(4.15f);
    EXPECT_FALSE(hero->permission);
    until(4.25f);
    EXPECT_FALSE(hero->back);
    EXPECT_TRUE(hero->permission);  // the return is over
    EXPECT_FALSE(hero->slayerCollider->isTrigger);
    EXPECT_FALSE(hero->BackCallLight->activeSelf());
    EXPECT_EQ(hero->shootValue, 0.0f);  // a shot now would have no power
    until(6.45f);
    EXPECT_EQ(hero->shootValue, 0.0f);
    until(6.55f);
    EXPECT_EQ(hero->shootValue, 15.0f);
    EXPECT_TRUE(hero->permission);
    // Held at the rest point until the next drag.
    EXPECT_TRUE(hero->back2);
    EXPECT_LT(engine::distance(hero->object().position(), hero->starValue), 0.3f);
}

TEST_F(ShotTest, LockOnSteersTowardTheNearestAndTheFirstOfEquals) {
    engine::Vec3 H = hero->object().position();
    e().copy(spawner->enemy, H + engine::Vec3{-2, 2, 0});
    e().copy(spawner->enemy, H + engine::Vec3{2, 2, 0});
    step();
    for (auto* o : e().findWithTag("enamy")) o->get<Enamy>()->speed = 0;
    hero->enmayLock = true;
    step();
    EXPECT_LT(hero->object().position().x, H.x);  // toward the one found first
    EXPECT_EQ(hero->shootValue, 0.0f);
}

TEST_F(ShotTest, WallsToggleTheirGlowAndTheRightWallStartsDark) {
    auto wall = [&](const char* tag) { hero->onCollision(touch(tag)); };
    wall("leftBlock");
    wall("topBlock");
    wall("rightBlock");
    EXPECT_TRUE(hero->left);
    EXPECT_TRUE(hero->top);
    EXPECT_FALSE(hero->right);
    run(1.6f);  // the phases flip
    EXPECT_FALSE(hero->colControl3);
    wall("rightBlock");
    wall("leftBlock");
    EXPECT_TRUE(hero->right);
    EXPECT_FALSE(hero->left);
    run(2.0f);
    EXPECT_GT(hero->tR, 0.9f);  // rising by 0.5 a second, into the wall's material
    EXPECT_FLOAT_EQ(hero->rightBlockShader->getFloat("Vector1_FEFF47F1"), hero->tR);
    EXPECT_FLOAT_EQ(hero->leftBlockShader->getFloat("Vector1_FEFF47F1"), hero->tL);
}

TEST_F(ShotTest, TwoTouchesOfTheLeftWallWithinItsPhaseBothLightIt) {
    const engine::Contact wall = touch("leftBlock");
    hero->onCollision(wall);
    run(0.5f);
    hero->left = false;
    hero->onCollision(wall);
    EXPECT_TRUE(hero->left);
}

TEST_F(ShotTest, ThePointerMarkerFollowsThePointerInThePlayPlane) {
    engine::Vec3 at{1.2f, -3.0f, 0};
    runtime().move(screenOf(at));
    step(2);
    engine::Vec3 marker = hero->mousePointA->position();
    EXPECT_NEAR(marker.x, at.x, 1e-3f);
    EXPECT_NEAR(marker.y, at.y, 1e-3f);
    EXPECT_FLOAT_EQ(marker.z, -0.8f);
}

}  // namespace
