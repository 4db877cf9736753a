// Gold drops, the collector, the coin flight and the self-removing timers.
#include "enemies/coinTarget.hpp"
#include "enemies/coins.hpp"
#include "player/desroyInTime.hpp"
#include "player/destroyInTime.hpp"
#include "player/gravity.hpp"

#include <engine/headless.hpp>
#include <engine/physics.hpp>

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// Each test gets its own runtime with two bare objects in it: the point drops fly to and the point
// they start from. The scene owns both, so the raw pointers are good only while it stays loaded.
class DropTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.load([this](engine::Engine& e) {
            target = &e.createObject("coinTarget");
            marker = &e.createObject("startMarker");
            marker->setLocalPosition({1, -2, 0});
        });
    }
    gravity& drop(bool upPremision, float speed) {
        auto& o = rt->createObject("drop");
        o.setLocalPosition({0, 0, 0});
        auto& rb = o.add<engine::RigidBody>();
        // The body's own gravity is off, so any fall the tests measure comes from the gravity
        // component.
        rb.gravityScale = 0;
        auto& g = o.add<gravity>();
        g.coinTarget = target;
        g.startMarker = marker;
        g.upPremision = upPremision;
        g.speed = speed;
        return g;
    }
    engine::HeadlessRuntime rt;
    engine::SceneObject* target = nullptr;
    engine::SceneObject* marker = nullptr;
};

TEST_F(DropTest, FallsFromHalfASecondThenFliesFromTheMarkerToTheCollector) {
    gravity& g = drop(true, 2.0f);
    rt.run(0.1f);
    EXPECT_EQ(target->position(), (Vec3{-0.34f, 4.6f, -1.87f}));  // every drop moves the collector there
    EXPECT_NEAR(g.rb->velocity().y, 0.0f, 1e-4f);
    // At 0.7 s the drop has fallen for about 0.2 s, which at 100 units/s/s is near -20 units/s.
    // The bound of -5 leaves room for frame rounding.
    rt.run(0.6f);
    EXPECT_TRUE(g.gravityB);
    EXPECT_LT(g.rb->velocity().y, -5.0f);  // 100 units/s/s of extra fall
    rt.run(0.9f);                          // past 1.5 s: flying, from the marker, part-way along already
    EXPECT_TRUE(g.goUpB);
    EXPECT_FALSE(g.gravityB);
    float length = engine::distance(marker->position(), target->position());
    EXPECT_FLOAT_EQ(g.journeyLength, length);
    // The expected point is rebuilt from the drop's own startTime: seconds flown times the speed
    // of 2, over the path length, gives the fraction of the way.
    Vec3 want = engine::lerp(marker->position(), target->position(), (rt->gameClock() - g.startTime) * 2.0f / length);
    EXPECT_NEAR(g.object().position().x, want.x, 1e-3f);
    EXPECT_NEAR(g.object().position().y, want.y, 1e-3f);
    // The path from (1, -2, 0) is about 7 units long, 3.5 s at speed 2, so six more seconds must
    // end at the collector and stay there.
    rt.run(6);
    EXPECT_NEAR(g.object().position().y, 4.6f, 1e-3f);
}

TEST_F(DropTest, WithoutSpeedItStaysAtTheMarkerAndWithCoincidingMarkersAtThatPoint) {
    // With speed 0 the fraction travelled stays 0, which is the marker's own position.
    gravity& still = drop(true, 0.0f);
    rt.run(2.0f);
    EXPECT_NEAR(still.object().position().x, marker->position().x, 1e-4f);
    EXPECT_NEAR(still.object().position().y, marker->position().y, 1e-4f);
    // The marker now lies exactly where drops put the collector, so the path has length zero and
    // no fraction can be had by dividing by it. The drop must still end up at that point.
    marker->setPosition({-0.34f, 4.6f, -1.87f});
    gravity& same = drop(true, 3.0f);
    rt.run(2.0f);
    EXPECT_NEAR(same.object().position().y, 4.6f, 1e-4f);
}

TEST_F(DropTest, WithoutTheFlightItKeepsFalling) {
    gravity& g = drop(false, 2.0f);
    rt.run(3.0f);
    EXPECT_TRUE(g.gravityB);
    EXPECT_FALSE(g.goUpB);
    // About 2.5 s of fall at 100 units/s/s is some 300 units, far past this bound.
    EXPECT_LT(g.object().position().y, -50.0f);
}

TEST_F(DropTest, CollectorParksCoinsAndLeavesOthersAlone) {
    target->add<coinTarget>();
    auto& coin = rt->createObject("coin");
    coin.setTag("coin");
    auto& other = rt->createObject("other");
    other.setLocalPosition({1, 1, 1});
    rt.step();
    auto* collector = target->get<coinTarget>();
    // The handler is called directly, without a physics contact. The second pass moves the coin
    // back first, to show that parking works again for the same coin.
    for (int i = 0; i < 2; ++i) {
        coin.setPosition({0, 0, 0});
        collector->onTriggerEnter(engine::Contact{&coin, nullptr});
        EXPECT_EQ(coin.position(), (Vec3{2, 89, 6}));
    }
    collector->onTriggerEnter(engine::Contact{&other, nullptr});
    EXPECT_EQ(other.position(), (Vec3{1, 1, 1}));
}

TEST_F(DropTest, CoinFlightPlacesEveryCoinOnThePathAndNothingWithoutCoins) {
    auto& flight = rt->createObject("flight").add<coins>();
    flight.startMarker = marker;
    flight.coinTarget = target;
    flight.speed = 1.0f;
    rt.step();
    EXPECT_EQ(flight.journeyLength, 0.0f);  // no coin yet: the length is kept as it was
    auto& a = rt->createObject("a");
    a.setTag("coin");
    auto& b = rt->createObject("b");
    b.setTag("coin");
    b.setLocalPosition({5, 5, 5});
    rt.run(0.5f);
    // The two coins began in different places, so equal positions mean both are set onto the path,
    // not shifted from where they were.
    EXPECT_EQ(a.position(), b.position());
    float length = engine::distance(marker->position(), target->position());
    EXPECT_FLOAT_EQ(flight.journeyLength, length);
    // Taking the flight's own fraction checks where the coins are put, not how fast the fraction
    // grows.
    Vec3 want = engine::lerp(marker->position(), target->position(), flight.fracJourney);
    EXPECT_NEAR(a.position().y, want.y, 1e-4f);
    rt.run(20);
    EXPECT_NEAR(a.position().y, target->position().y, 1e-4f);  // clamped at the end
}

TEST(Timers, RemoveTheirObjectTheirTimeAfterTheFirstFrame) {
    engine::HeadlessRuntime rt;
    // Ids are kept instead of pointers, because the objects are gone by the later lookups.
    engine::ObjectId five = 0, twenty = 0;
    rt.load([&](engine::Engine& e) {
        five = e.createObject("effect").add<destroyInTime>().object().id();
        twenty = e.createObject("effect2").add<desroyInTime>().object().id();
    });
    // The two class names differ by one letter: destroyInTime lasts 5 s, desroyInTime 20 s. The
    // checks at 4.9, 5.1, 19.9 and 20.1 s close in on both limits.
    rt.run(4.9f);
    EXPECT_NE(rt->findById(five), nullptr);
    rt.run(0.2f);
    EXPECT_EQ(rt->findById(five), nullptr);
    rt.run(14.8f);
    EXPECT_NE(rt->findById(twenty), nullptr);
    rt.run(0.2f);
    EXPECT_EQ(rt->findById(twenty), nullptr);
}

}  // namespace
