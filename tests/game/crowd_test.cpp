// Enemies piled on one spot: every enemy's trigger overlaps every other one,
// and each of them hears of each other one on every physics step.
#include "game_fixture.hpp"

#include "enemies/Enamy.hpp"

#include <string>
#include <vector>

namespace {

// Counts the stays an enemy hears from other enemies, per physics step.
struct EnemyEar : engine::Behaviour {
    std::vector<int> perStep;  // [physics step] -> stays from "enamy"
    void onTriggerStay(const engine::Contact& c) override {
        if (c.tag() != "enamy") return;
        std::size_t step = engine().physicsStepCount();
        if (perStep.size() <= step) perStep.resize(step + 1);
        ++perStep[step];
    }
};

class CrowdTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        start(3);
        lm->play = false;  // no releases: the test places its own enemies
    }
    Enamy& place(engine::Vec3 at) { return *e().copy(spawner->enemy, at)->get<Enamy>(); }
};

TEST_F(CrowdTest, EveryEnemyOfAPileHearsEveryOtherOneOnEveryPhysicsStep) {
    constexpr int kPile = 30;
    std::vector<EnemyEar*> ears;
    for (int i = 0; i < kPile; ++i)
        ears.push_back(&place({0, 3.2f, 0}).object().add<EnemyEar>());  // clear of the field's volumes
    step(2);  // started, and overlapping from the first step on
    const std::uint64_t first = e().physicsStepCount() + 1;
    step(12);
    const std::uint64_t last = e().physicsStepCount();
    ASSERT_GE(last - first, 8u);
    for (EnemyEar* ear : ears)
        for (std::uint64_t s = first; s <= last; ++s) {
            ASSERT_LT(s, ear->perStep.size());
            EXPECT_EQ(ear->perStep[s], kPile - 1) << "step " << s;
        }
}

// In the laser each step's laser stay holds an enemy (down := false); any
// other stay lets it go on (down := true). The stays come in the order the
// colliders first went live: the laser's before the other enemy's, so the
// last word of every step belongs to the other enemy.
TEST_F(CrowdTest, AnEnemyInTheLaserThatOverlapsAnotherOneIsLetGoByItEveryStep) {
    gc->laser->setActive(true);
    gc->laserActive = true;
    gc->laserCountDown = 100;
    Enamy& held = place({0, -0.7f, 0});
    Enamy& other = place({0, -0.7f, 0});
    held.health = other.health = 500;
    step();  // started
    for (int frame = 0; frame < 10; ++frame) {
        float y = held.object().position().y;
        int health = held.health;
        std::uint64_t steps = e().physicsStepCount();
        step();
        int burnt = health - held.health;
        EXPECT_EQ(burnt, static_cast<int>(e().physicsStepCount() - steps));  // one point a step in the beam
        if (burnt > 0) {
            EXPECT_TRUE(held.down);
            EXPECT_LT(held.object().position().y, y);  // creeping on down
        }
    }

    // Alone in the beam, the laser has the last word: the enemy is held.
    e().remove(other.object());
    step(2);
    float y = held.object().position().y;
    step(5);
    EXPECT_FALSE(held.down);
    EXPECT_FLOAT_EQ(held.object().position().y, y);
}

}  // namespace
