// The bot in the play scene, headless: it revives once in every attempt (a
// replay of the same level is a new one), and its reckoning of a shot follows
// the shot the game flies.
#include "autoplay.hpp"
#include "aim.hpp"
#include "layout.hpp"
#include "rules.hpp"
#include "scenes.hpp"

#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "player/playerContoller.hpp"

#include <engine/camera.hpp>
#include <engine/headless.hpp>
#include <engine/local_ads.hpp>
#include <engine/rigid_body.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace engine;
namespace aim = bot::aim;

class BotInPlay : public ::testing::Test {
protected:
    // The play scene at a level past the table: nothing comes, nothing is won,
    // so only what the test does to the life happens.
    void SetUp() override { begin(); }
    void begin() {
        runtime_ = std::make_unique<HeadlessRuntime>();
        runtime_->engine().random().seed(3);
        e().store().setInt("level", 172);
        e().store().setInt("levelfirst", 1);
        content::registerScenes(e());
        e().loadScene("Game");
        runtime_->step(2);
    }
    Engine& e() { return runtime_->engine(); }
    playerLife& life() { return *e().findFirst<playerLife>(); }
    ObjectId scene() { return e().findFirst<levelManager>()->object().id(); }
    int videos() { return e().module<LocalAdProvider>()->videosShown(); }
    // Frames of 1/60 s until `done` holds; false after `limit` frames.
    bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            runtime_->step(1);
        }
        return done();
    }
    bool revived() { return life().health > 100; }  // only a revive lifts the life above full

    std::unique_ptr<HeadlessRuntime> runtime_;
};

TEST_F(BotInPlay, RevivesOnceInEveryAttemptAndAgainAfterAReplayOfTheSameLevel) {
    bot::addAutoplay(e());
    runtime_->step(90);  // the ad service has a video ready a second after it starts
    // The revive video lasts 5 s and the offer 5 s; 1,200 frames are 20 s.
    constexpr int kLimit = 1200;

    life().health = 0;
    ASSERT_TRUE(stepUntil([&] { return revived(); }, kLimit)) << "the first loss of the attempt is revived";
    EXPECT_EQ(videos(), 1);

    life().health = 0;
    ASSERT_TRUE(stepUntil([&] { return life().losePanel->activeSelf(); }, kLimit))
        << "a second loss in the same attempt goes to the lose panel";
    EXPECT_EQ(videos(), 1) << "no second revive in one attempt";

    const ObjectId before = scene();
    ASSERT_TRUE(stepUntil([&] { return scene() != before; }, kLimit)) << "the bot replays";
    runtime_->step(2);  // the reloaded scene starts
    EXPECT_EQ(e().findFirst<levelManager>()->levelCont, 172) << "the same level again";

    life().health = 0;
    ASSERT_TRUE(stepUntil([&] { return revived(); }, kLimit)) << "the replay is a new attempt, with its own revive";
    EXPECT_EQ(videos(), 2);
}

// Drags the hero by `pull` (world units, from its centre to where the pointer
// lets go) as a person does, and records its centre on each following frame.
std::vector<aim::P2> flyInGame(HeadlessRuntime& rt, aim::P2 pull, aim::Field& field, int frames);

// How far, at the worst, the model's path strays from the game's over `frames`.
float worstOffset(const std::vector<aim::P2>& game, std::vector<aim::P2> model, aim::P2 start, int frames) {
    float worst = 0;
    model.insert(model.begin(), start);  // where it stands before the first step
    for (int f = 0; f < frames; ++f) {
        // The release comes in the frame after its physics steps; then
        // five steps come in six frames, in a phase the frames decide: the
        // model's step either side counts.
        const int step = f * 5 / 6;
        float off = 1e9f;
        for (int k = std::max(0, step - 1); k <= std::min(step + 1, static_cast<int>(model.size()) - 1); ++k)
            off = std::min(off, (game[static_cast<std::size_t>(f)] - model[static_cast<std::size_t>(k)]).length());
        worst = std::max(worst, off);
    }
    return worst;
}

aim::P2 pullAt(float degrees, float length) {
    return {length * std::cos(degrees * kDegToRad), length * std::sin(degrees * kDegToRad)};
}

constexpr int kFlightFrames = 175;  // the 3 s before the return, less the frame the release takes

TEST_F(BotInPlay, ItsReckoningOfAShotFollowsTheShotTheGameFlies) {
    struct Case {
        float degrees, length;  // the pull's direction and length: soft, firm, full power
    };
    for (Case c : {Case{-100, 0.5f}, Case{-80, 1.5f}, Case{-120, 2.05f}}) {
        SCOPED_TRACE(::testing::Message() << "pull " << c.length << " at " << c.degrees);
        begin();
        const aim::P2 pull = pullAt(c.degrees, c.length);
        aim::Field field;
        std::vector<aim::P2> game = flyInGame(*runtime_, pull, field, kFlightFrames);
        const float worst = worstOffset(game, aim::trace(field, pull), field.hero, kFlightFrames);
        float travelled = 0;
        for (int f = 1; f < kFlightFrames; ++f)
            travelled += (game[static_cast<std::size_t>(f)] - game[static_cast<std::size_t>(f - 1)]).length();
        EXPECT_GT(travelled, 4 * c.length) << "the hero flew";
        EXPECT_LT(worst, 0.35f) << "the model stays within a third of a unit of the hero";
    }
}

// The hero's body and shot changed in the scene: the reckoning the bot reads
// from it follows the changed shot, where one made with the values the scene
// is built with goes astray.
TEST_F(BotInPlay, ItsReckoningTakesTheHerosBodyAndShotFromTheScene) {
    struct Case {
        const char* change;
        std::function<void(playerContoller&)> apply;
        int frames = kFlightFrames;  // of the flight compared
    };
    const Case cases[] = {
        {"heavier", [](playerContoller& h) { h.object().get<RigidBody>()->mass = 2.0f; }},
        {"less damped", [](playerContoller& h) { h.object().get<RigidBody>()->linearDamping = 0.7f; }},
        {"springier", [](playerContoller& h) { h.object().get<CircleCollider>()->restitution = 1.0f; }},
        {"weaker launch", [](playerContoller& h) { h.maxDistance = 1.8f; }},
        {"later return", [](playerContoller& h) { h.backTime = 5; }, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        begin();
        auto* hero = e().findFirst<playerContoller>();
        c.apply(*hero);
        runtime_->step(1);
        const aim::P2 pull = pullAt(-95, 2.05f);  // full power, up into the top wall and back
        aim::Field field;
        std::vector<aim::P2> game = flyInGame(*runtime_, pull, field, c.frames);
        EXPECT_LT(worstOffset(game, aim::trace(field, pull), field.hero, c.frames), 0.35f);

        aim::Field built = field;
        built.mass = layout::heroMass;
        built.damping = layout::heroDamping;
        built.restitution = layout::heroRestitution;
        built.maxDistance = playerContoller{}.maxDistance;
        built.backTime = playerContoller{}.backTime;
        built.lockUntil = built.backTime;
        EXPECT_GT(worstOffset(game, aim::trace(built, pull), field.hero, c.frames), 0.35f)
            << "the change shows in the flight";
    }
}

std::vector<aim::P2> flyInGame(HeadlessRuntime& rt, aim::P2 pull, aim::Field& field, int frames) {
    Engine& e = rt.engine();
    auto* hero = e.findFirst<playerContoller>();
    Camera* camera = Camera::main(e);
    auto screen = [&](Vec3 w) {
        Vec3 s = camera->worldToScreen(w);
        return Vec2{s.x, s.y};
    };
    const Vec3 h = hero->object().position();
    const Vec2 from = screen(h), to = screen({h.x + pull.x, h.y + pull.y, h.z});
    rt.move(from);
    rt.press(from);
    rt.step(1);
    for (int i = 1; i <= 6; ++i) {
        const float f = static_cast<float>(i) / 6;
        rt.move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        rt.step(1);
    }
    rt.step(2);
    field = bot::readRules(e, *hero).value().shot;  // what the bot reads just before it lets go
    rt.release(to);
    std::vector<aim::P2> path;
    for (int f = 0; f < frames; ++f) {
        rt.step(1);
        path.push_back({hero->object().position().x, hero->object().position().y});
    }
    return path;
}

}  // namespace
