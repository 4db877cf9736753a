// Cutting a box in two, and the explosion that pushes bodies around it.
#include "player/CubeCut.hpp"
#include "player/expolosion.hpp"

#include <engine/headless.hpp>
#include <engine/physics.hpp>
#include <engine/renderer.hpp>

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// Cuts a scaled cube with CubeCut::Cut and measures the pieces, then times the pushes of an
// expolosion on bodies near and far. The cut tests run no step: Cut creates its pieces at once and
// only requests the victim's removal, so victim can still be read afterwards. The explosion test
// builds its own runtime and steps it in frames of 0.05 s, because its result depends on elapsed
// time.
class CutTest : public ::testing::Test {
protected:
    void SetUp() override {
        material = engine::Material::create();
        rt.load([this](engine::Engine& e) {
            victim = &e.createObject("box");
            victim->setLocalPosition({2, 1, 0.5f});
            // Centred on x = 2 with width 4, the box spans x = 0 to 4; the cut positions in the
            // tests are chosen against these edges.
            victim->setLocalScale({4, 1, 2});
            victim->add<engine::MeshRenderer>(engine::meshes::cube(), material);
        });
    }
    std::vector<engine::SceneObject*> pieces() {
        std::vector<engine::SceneObject*> out;
        // Keeps the engine's object order, which the tests rely on: the right piece comes first,
        // the left one second. Objects awaiting removal are still listed, so they are skipped
        // here.
        for (auto& o : rt->objects())
            if (o->name() == "Cube" && !o->removalRequested()) out.push_back(o.get());
        return out;
    }
    engine::HeadlessRuntime rt;
    engine::MaterialRef material;
    engine::SceneObject* victim = nullptr;
};

TEST_F(CutTest, ACutInsideMakesTwoPiecesThatSpanTheVictim) {
    ASSERT_TRUE(CubeCut::Cut(*victim, {1.0f, 99, -99}));  // only x counts
    EXPECT_TRUE(victim->removalRequested());
    auto p = pieces();
    ASSERT_EQ(p.size(), 2u);
    // Right piece from x = 1 to 4, left from 0 to 1.
    EXPECT_FLOAT_EQ(p[0]->position().x, 2.5f);
    EXPECT_FLOAT_EQ(p[0]->localScale().x, 3.0f);
    EXPECT_FLOAT_EQ(p[1]->position().x, 0.5f);
    EXPECT_FLOAT_EQ(p[1]->localScale().x, 1.0f);
    for (auto* piece : p) {
        EXPECT_FLOAT_EQ(piece->position().y, 1.0f);
        EXPECT_FLOAT_EQ(piece->position().z, 0.5f);
        // Height and depth carry over unchanged from the victim, so these compare exactly, while x
        // is calculated and gets a tolerance.
        EXPECT_EQ(piece->localScale().y, 1.0f);
        EXPECT_EQ(piece->localScale().z, 2.0f);
        EXPECT_EQ(piece->get<engine::RigidBody>()->mass, 100.0f);
        EXPECT_EQ(piece->get<engine::MeshRenderer>()->sharedMaterial(), material);
        EXPECT_NE(piece->get<engine::BoxCollider>(), nullptr);
    }
}

TEST_F(CutTest, ACutAtTheCentreHalvesItAndOneAtTheEdgeIsRefused) {
    // The cut must lie closer to the centre than half the width: here the distance is 4 - 2 = 2,
    // equal to the half width, and below it is 5. A refused cut leaves the victim in place and
    // makes no pieces.
    EXPECT_FALSE(CubeCut::Cut(*victim, {4.0f, 0, 0}));  // exactly at the edge
    EXPECT_FALSE(CubeCut::Cut(*victim, {-3.0f, 0, 0}));
    EXPECT_FALSE(victim->removalRequested());
    EXPECT_TRUE(pieces().empty());
    ASSERT_TRUE(CubeCut::Cut(*victim, {2.0f, 0, 0}));
    auto p = pieces();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_FLOAT_EQ(p[0]->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(p[1]->localScale().x, 2.0f);
}

TEST(Explosion, PushesBodiesInsideItsRadiusFromTheFirstFrameAfterItsTime) {
    engine::HeadlessRuntime rt;
    engine::RigidBody* near = nullptr;
    engine::RigidBody* far = nullptr;
    engine::SceneObject* still = nullptr;
    expolosion* boom = nullptr;
    rt.load([&](engine::Engine& e) {
        auto body = [&](Vec3 at) {
            auto& o = e.createObject("body");
            o.setLocalPosition(at);
            auto& rb = o.add<engine::RigidBody>();
            // With no gravity, only the explosion can set the body moving.
            rb.gravityScale = 0;
            o.add<engine::CircleCollider>().radius = 0.2f;
            return &rb;
        };
        near = body({1.5f, 0, 0});
        far = body({8, 0, 0});
        // Has a collider but no RigidBody, so the explosion finds nothing here to push.
        still = &e.createObject("wall");
        still->setLocalPosition({-1, 0, 0});
        still->add<engine::BoxCollider>();
        auto& centre = e.createObject("bomb");
        boom = &centre.add<expolosion>();
        boom->bomb = &centre;
        boom->time = 0.5f;
    });
    // Nine frames reach 0.45 s, just short of the 0.5 s set in time; the two frames of the next
    // run carry it past.
    rt.run(0.45f, 0.05f);
    EXPECT_EQ(near->velocity().x, 0.0f);
    rt.run(0.1f, 0.05f);
    EXPECT_GT(near->velocity().x, 0.0f);    // away from the centre
    EXPECT_EQ(far->velocity().x, 0.0f);     // outside the radius
    EXPECT_EQ(still->position().x, -1.0f);  // no body, nothing to push
    float v = near->velocity().x;
    rt.run(0.1f, 0.05f);
    // The speed keeps growing because the pushes add up; a single blast would leave it level.
    EXPECT_GT(near->velocity().x, v);  // once every frame from then on
}

}  // namespace
