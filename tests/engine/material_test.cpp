// Materials: shared by reference, a renderer's own copy on first write.
#include <engine/headless.hpp>
#include <engine/material.hpp>
#include <engine/mesh.hpp>
#include <engine/renderer.hpp>

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Material, PerRendererWriteLeavesTheSharedMaterialUnchanged) {
    HeadlessRuntime rt;
    auto shared = Material::create({.name = "wall", .color = {0.5f, 0.5f, 0.5f, 1}});
    // Set before any copy exists, so the copy begins with an offset that differs from the default.
    shared->setTextureOffset(Material::kMainTexture, {0.25f, 0});
    auto& a = rt->createObject("A").add<MeshRenderer>(meshes::cube(), shared);
    auto& b = rt->createObject("B").add<MeshRenderer>(meshes::cube(), shared);

    // The first call to material() makes the renderer's copy. Later calls return that same object,
    // so the reference stays good for the writes below.
    Material& own = a.material();
    own.setFloat("glow", 1.0f);
    own.setTextureOffset(Material::kMainTexture, {2.5f, 0});
    own.color = {1, 0, 0, 1};

    EXPECT_EQ(shared->getFloat("glow"), 0.0f);
    EXPECT_EQ(shared->textureOffset(Material::kMainTexture), (Vec2{0.25f, 0}));
    EXPECT_EQ(shared->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Having a copy does not change which material is assigned. sharedMaterial() still gives the
    // original, while drawnMaterial() prefers the copy.
    EXPECT_EQ(a.sharedMaterial(), shared);
    EXPECT_EQ(a.drawnMaterial(), &own);
    EXPECT_EQ(b.drawnMaterial(), shared.get());
    // The copy starts from the shared values and is made once.
    EXPECT_EQ(own.name, "wall");
    EXPECT_EQ(&a.material(), &own);
    EXPECT_EQ(own.getFloat("glow"), 1.0f);
}

TEST(Material, WritingTheSharedMaterialReachesEveryRendererWithoutACopy) {
    HeadlessRuntime rt;
    auto shared = Material::create();
    auto& a = rt->createObject("A").add<MeshRenderer>(meshes::cube(), shared);
    auto& b = rt->createObject("B").add<MeshRenderer>(meshes::cube(), shared);
    // Going through sharedMaterial() makes no copy, so the write lands on the object that both
    // renderers draw.
    a.sharedMaterial()->setFloat("glow", 0.7f);
    EXPECT_FLOAT_EQ(b.drawnMaterial()->getFloat("glow"), 0.7f);
    EXPECT_FALSE(a.hasOwnMaterial());
}

TEST(Material, AssigningASharedMaterialDropsTheOwnCopy) {
    HeadlessRuntime rt;
    auto base = Material::create({.color = {1, 1, 1, 1}});
    auto blue = Material::create({.color = {0, 0, 1, 1}});
    auto& r = rt->createObject("Hero").add<MeshRenderer>(meshes::cube(), base);
    // Makes the red copy that the next assignment has to discard. If it survived, it would go on
    // hiding the blue material.
    r.material().color = {1, 0, 0, 1};
    r.setSharedMaterial(blue);
    EXPECT_FALSE(r.hasOwnMaterial());
    EXPECT_EQ(r.drawnMaterial(), blue.get());

    // Stands alone, without an object or a material. Drawing has nothing to use until material()
    // is called, which then creates a default one.
    MeshRenderer bare;
    EXPECT_EQ(bare.drawnMaterial(), nullptr);
    EXPECT_EQ(bare.material().color, (Color{1, 1, 1, 1}));  // a default material when none was assigned
}

// Unset names read as values that change nothing: 0 for a float, offset (0, 0), scale (1, 1) and
// no texture. Since a missing float also reads as 0, hasFloat is what tells it from one set to 0.
TEST(Material, NamedValuesAreSeparateAndUnsetNamesReadNeutral) {
    // The glow is stored as an ordinary float under the name given, so getFloat("glow") finds 0.4.
    auto m = Material::create({.glowFloat = "glow", .glow = 0.4f});
    m->setTextureOffset("_Detail", {1, 1});
    EXPECT_FLOAT_EQ(m->getFloat("glow"), 0.4f);
    EXPECT_TRUE(m->hasFloat("glow"));
    EXPECT_EQ(m->getFloat("_Missing"), 0.0f);
    EXPECT_FALSE(m->hasFloat("_Missing"));
    EXPECT_EQ(m->textureOffset(Material::kMainTexture), (Vec2{0, 0}));
    EXPECT_EQ(m->textureScale(Material::kMainTexture), (Vec2{1, 1}));
    EXPECT_EQ(m->texture(Material::kMainTexture), nullptr);
    // The clone has its own values: setting its glow to 0 leaves 0.4 in the original.
    auto clone = m->clone();
    clone->setFloat("glow", 0);
    EXPECT_FLOAT_EQ(m->getFloat("glow"), 0.4f);
}

// The glow is the float the material names, and only that one.
TEST(Material, GlowsByTheFloatItNames) {
    auto named = Material::create({.glowFloat = "shine", .glow = 0.4f});
    EXPECT_FLOAT_EQ(named->glowAmount(), 0.4f);
    // "glow" is just another float here, because this material glows by "shine". The amount stays
    // 0.4 until "shine" itself changes, and a clone carries over both the name and the new 0.9.
    named->setFloat("glow", 1.0f);
    EXPECT_FLOAT_EQ(named->glowAmount(), 0.4f);
    named->setFloat("shine", 0.9f);
    EXPECT_FLOAT_EQ(named->clone()->glowAmount(), 0.9f);

    auto plain = Material::create({.glow = 0.4f});  // names no glow float: nothing to set, nothing glows
    EXPECT_FALSE(plain->hasFloat("glow"));
    plain->setFloat("shine", 1.0f);
    EXPECT_EQ(plain->glowAmount(), 0.0f);
}

}  // namespace
