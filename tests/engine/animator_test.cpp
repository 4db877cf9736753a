// Animators: flags drive transitions, clips tween and call methods by name.
#include <engine/animator.hpp>
#include <engine/headless.hpp>
#include <engine/log.hpp>
#include <engine/ui.hpp>

#include <gtest/gtest.h>

using namespace engine;

namespace {

class rocketLauncher : public Behaviour {
public:
    int thrown = 0;
    int landed = 0;
    void rocketTrow() { ++thrown; }
    void rocketCrach() { ++landed; }
    const MethodTable& methods() const override {
        return methodTable<rocketLauncher>(
            {{"rocketTrow", &rocketLauncher::rocketTrow}, {"rocketCrach", &rocketLauncher::rocketCrach}});
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.load([](Engine&) {});
    }
    HeadlessRuntime rt;
};

AnimatorDefRef openClose() {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip open;
    open.length = 0.5f;
    open.tweens = {Tween::scale("", {0, 0, 1}, {1, 1, 1}, 0, 0.5f), Tween::activation("Coins", true, 0.25f)};
    open.events = {{0.4f, "rocketTrow"}};
    def->states = {{"closed", {}}, {"open", open}};
    def->transitions = {{"closed", "open", {{"open", true}}}, {"open", "closed", {{"open", false}}}};
    return def;
}

TEST_F(AnimatorTest, FlagReachesItsStateAndFiresItsEventOnce) {
    auto& o = rt->createObject("Chest");
    auto& coins = rt->createObject("Coins", &o);
    coins.setActive(false);
    auto& b = o.add<rocketLauncher>();
    auto& anim = o.add<Animator>(openClose());
    rt.step();
    EXPECT_EQ(anim.state(), "closed");

    anim.setBool("open", true);
    EXPECT_TRUE(anim.getBool("open"));
    rt.step();  // enters "open"; the first pose shows at once
    EXPECT_EQ(anim.state(), "open");
    rt.run(0.2f, 0.02f);
    EXPECT_NEAR(o.localScale().x, 0.2f / 0.5f + 0.02f / 0.5f, 0.05f);
    EXPECT_FALSE(coins.activeSelf());
    EXPECT_EQ(b.thrown, 0);
    rt.run(2.0f, 0.02f);  // well past the clip's end: it stays at its last pose
    EXPECT_EQ(b.thrown, 1);
    EXPECT_TRUE(coins.activeSelf());
    EXPECT_FLOAT_EQ(o.localScale().x, 1.0f);

    anim.setBool("open", false);
    rt.step();
    EXPECT_EQ(anim.state(), "closed");
    anim.setBool("open", true);  // a second opening is a second pass: a second event
    rt.run(1.0f, 0.02f);
    EXPECT_EQ(b.thrown, 2);
}

TEST_F(AnimatorTest, ReactivationStartsOverSoAPanelAnimatesAgain) {
    auto& panel = rt->createObject("LosePanel");
    rt->createObject("Coins", &panel).setActive(false);
    auto& b = panel.add<rocketLauncher>();
    auto& anim = panel.add<Animator>(openClose());
    anim.setBool("open", true);
    rt.run(1.0f, 0.02f);
    ASSERT_EQ(b.thrown, 1);
    panel.setActive(false);
    anim.setBool("open", true);  // set while hidden: dropped when it comes back
    panel.setActive(true);
    EXPECT_FALSE(anim.getBool("open"));
    EXPECT_EQ(anim.state(), "");
    rt.step();
    EXPECT_EQ(anim.state(), "closed");
    anim.setBool("open", true);
    rt.run(1.0f, 0.02f);
    EXPECT_EQ(b.thrown, 2);
}

TEST_F(AnimatorTest, LoopingClipFiresEachEventOncePerPass) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip cycle;
    cycle.length = 1.0f;
    cycle.loop = true;
    cycle.events = {{0.0f, "rocketTrow"}, {0.9f, "rocketCrach"}};
    def->states = {{"idle", {}}, {"go", cycle}};
    def->transitions = {{"", "go", {{"go", true}}}, {"go", "idle", {{"go", false}}}};
    auto& o = rt->createObject("Launcher");
    auto& b = o.add<rocketLauncher>();
    auto& anim = o.add<Animator>(def);
    anim.setBool("go", true);
    rt.run(3.5f, 0.05f);
    EXPECT_EQ(b.thrown, 4);  // at 0, 1, 2 and 3 s
    EXPECT_EQ(b.landed, 3);  // at 0.9, 1.9 and 2.9 s
    // One long frame spanning two passes still fires both of them.
    rt.step(1, 1.0f / 3.0f);
    rt.step(1, 1.0f / 3.0f);
    rt.step(1, 1.0f / 3.0f);
    EXPECT_EQ(b.thrown, 5);
    EXPECT_EQ(b.landed, 4);
    anim.setBool("go", false);
    rt.run(2.0f, 0.05f);
    EXPECT_EQ(anim.state(), "idle");
    EXPECT_EQ(b.landed, 4);
}

TEST_F(AnimatorTest, TransitionsWaitForTheClipWhenAskedAndStopWithGameTime) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip pop;
    pop.length = 0.3f;
    pop.tweens = {Tween::position("", {0, 0, 0}, {0, 100, 0}, 0, 0.3f)};
    def->states = {{"pop", pop}, {"rest", {}}};
    def->transitions = {{"pop", "rest", {}, true}};
    auto& o = rt->createObject("Reward");
    o.add<UiRect>(Anchor::Center, Vec2{100, 100});
    auto& anim = o.add<Animator>(def);
    rt.step();
    const float before = anim.stateTime();
    rt->setTimeScale(0);  // the pause panel: game time stands still
    rt.run(1.0f);
    EXPECT_EQ(anim.state(), "pop");
    EXPECT_FLOAT_EQ(anim.stateTime(), before);
    rt->setTimeScale(1);
    rt.run(0.1f, 0.05f);
    EXPECT_EQ(anim.state(), "pop");
    // A UI object's position tween moves its rect's offset.
    EXPECT_NEAR(o.get<UiRect>()->offset.y, 100.0f * anim.stateTime() / 0.3f, 1e-3f);
    EXPECT_GT(anim.stateTime(), 0.1f);
    rt.run(0.5f, 0.05f);
    EXPECT_EQ(anim.state(), "rest");
    EXPECT_FLOAT_EQ(o.get<UiRect>()->offset.y, 100.0f);

    anim.unscaledTime = true;
    anim.play("pop");
    rt->setTimeScale(0);
    rt.run(0.1f, 0.05f);
    EXPECT_GT(anim.stateTime(), 0.0f);
}

// Transitions are looked at again only when something they read changed:
// each of those changes must still be seen.
TEST_F(AnimatorTest, EveryChangeATransitionReadsIsSeenOnTheNextFrame) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip hum;  // never ends, so the clip's end changes nothing either
    hum.length = 1;
    hum.loop = true;
    def->states = {{"idle", hum}, {"armed", hum}, {"fire", hum}};
    def->transitions = {{"idle", "armed", {{"loaded", true}, {"aimed", true}}}, {"armed", "fire", {{"go", true}}}};
    auto& o = rt->createObject("Launcher");
    auto& anim = o.add<Animator>(def);
    rt.step();
    anim.setBool("loaded", true);
    anim.setBool("go", true);
    rt.run(0.1f);
    EXPECT_EQ(anim.state(), "idle");  // one condition of two
    anim.setBool("loaded", true);     // again, the same value
    rt.step();
    EXPECT_EQ(anim.state(), "idle");
    anim.setBool("aimed", true);  // the second, frames later
    rt.step();
    EXPECT_EQ(anim.state(), "fire");  // and on through "armed", whose flag was set long ago

    rt.step();
    anim.play("armed");  // no flag changes: a state whose way out already holds
    rt.step();
    EXPECT_EQ(anim.state(), "fire");
}

TEST_F(AnimatorTest, AnEventNoBehaviourHasIsAnErrorInTheLog) {
    auto def = std::make_shared<AnimatorDef>();
    def->states = {{"s", {.length = 0.1f, .events = {{0.05f, "noSuchMethod"}}}}};
    auto& o = rt->createObject("Thing");
    o.add<rocketLauncher>();
    o.add<Animator>(def);
    LogCapture log(rt->log());
    rt.run(0.5f);
    EXPECT_EQ(log.count("Animator: no behaviour on 'Thing' has the method 'noSuchMethod'"), 1u);
}

}  // namespace

namespace {

// A looping clip poses its target every frame by the path of child names:
// whatever happens to the children, the pose lands on the object the path
// names now.
TEST_F(AnimatorTest, ALoopingTweenFollowsItsPathThroughChangesOfTheChildren) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip pulse{.length = 1.0f, .loop = true};
    pulse.tweens = {Tween::scale("arm/hand", {2, 2, 2}, {2, 2, 2}, 0, 1.0f)};
    def->states = {{"pulse", pulse}};
    auto& body = rt->createObject("body");
    auto& arm = rt->createObject("arm", &body);
    auto& hand = rt->createObject("hand", &arm);
    body.add<Animator>(def);
    auto posedNow = [&](SceneObject& o) {
        o.setLocalScale({1, 1, 1});
        rt.step();
        return o.localScale().x == 2.0f;
    };
    EXPECT_TRUE(posedNow(hand));
    auto& second = rt->createObject("hand", &arm);  // the first of the name still wins
    EXPECT_TRUE(posedNow(hand));
    EXPECT_FALSE(posedNow(second));
    hand.setName("wrist");
    EXPECT_TRUE(posedNow(second));
    EXPECT_FALSE(posedNow(hand));
    hand.setName("hand");
    EXPECT_TRUE(posedNow(hand));
    rt->remove(hand);
    rt.step();
    EXPECT_TRUE(posedNow(second));
    rt->remove(second);
    rt.step(2);  // gone, and then the path leads nowhere for a frame
    auto& third = rt->createObject("hand", &arm);
    EXPECT_TRUE(posedNow(third));
    auto& elsewhere = rt->createObject("elsewhere");
    auto& fourth = rt->createObject("hand", &elsewhere);
    rt->remove(third);
    rt.step(2);
    fourth.setParent(&arm);
    EXPECT_TRUE(posedNow(fourth));
    fourth.setParent(&elsewhere);
    EXPECT_FALSE(posedNow(fourth));
    fourth.setParent(&arm);
    auto& arm2 = rt->createObject("arm2", &body);
    fourth.setParent(&arm2);
    arm.setName("old");
    arm2.setName("arm");
    EXPECT_TRUE(posedNow(fourth));
}

}  // namespace
