// The hero's skin: the selected colour id picks the circle, base-holder and
// blade materials, assigned when the hero starts.
#include "economy/inventory.hpp"
#include "economy/materialCahnce.hpp"

#include "support/logged.hpp"

#include <engine/headless.hpp>
#include <engine/log.hpp>
#include <engine/mesh.hpp>
#include <engine/renderer.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks that a stored colour id ends up as materials on the hero's renderers. A test calls start,
// which builds a new runtime holding an inventory, a hero and its parts, and runs one frame. It
// then compares parts(), read from the renderers, with dressed(), the list built from the hero's
// own slots. Both lists keep one order: circle, circle back, base holder, blades. The parts begin
// in a material that belongs to no slot, so a part the hero skipped can be told from a dressed
// one.
class SkinTest : public ::testing::Test {
protected:
    // A fresh program with `colour` stored as the selection (none stored: the
    // empty store's base skin), and a hero with `blades` blades all drawn in
    // `original`; runs its first frame.
    void start(std::optional<int> colour, int blades = materialCahnce::kBladeCount) {
        // Replaces the runtime of an earlier call, so a test may call start repeatedly with
        // nothing stored or logged carrying over. Pointers taken from the previous scene are
        // invalid from here on.
        rt = std::make_unique<engine::HeadlessRuntime>();
        // Stored before the scene loads, so the selection is in place when the hero starts.
        if (colour) rt->engine().store().setInt("matColorInvventoryValu", *colour);
        rt->load([&](engine::Engine& e) {
            inv = &e.createObject("inventory").add<inventory>();
            skin = &e.createObject("hero").add<materialCahnce>();
            auto part = [&](const std::string& name) {
                auto& o = e.createObject(name);
                o.add<engine::MeshRenderer>(engine::meshes::cube(), original);
                return &o;
            };
            skin->slayerCircle = part("circle");
            skin->slayerCircleBack = part("circleBack");
            skin->Base = part("base");
            for (int i = 0; i < blades; ++i) skin->slayerBlade.push_back(part("blade" + std::to_string(i)));
            // materials() reads through skin, so it can run only once the hero exists. A separate
            // material for each slot lets a comparison reveal a mix-up between two colours.
            for (auto* slot : materials()) *slot = engine::Material::create();
        });
        // The hero dresses itself during this frame, so parts and slots must be filled in by now.
        rt->step();
    }
    std::vector<engine::MaterialRef*> materials() const {
        return {&skin->BaseHolderMat,
                &skin->BaseHolderMatBlue,
                &skin->BaseHolderMatGreen,
                &skin->BaseHolderMatRed,
                &skin->BaseHolderMatYellow,
                &skin->BaseHolderMatPurple,
                &skin->BaseHolderMatMetal,
                &skin->MatBase,
                &skin->MatBlade,
                &skin->blueMatBase,
                &skin->blueMatBlade,
                &skin->redMatBase,
                &skin->redMatBlade,
                &skin->yellowMatBase,
                &skin->yellowMatBlade,
                &skin->greenMatBase,
                &skin->greenMatBlade,
                &skin->purpleMatBase,
                &skin->purpleMatBlade,
                &skin->metalicMatBase,
                &skin->metalicMatBlade};
    }
    static const engine::MaterialRef& drawn(engine::SceneObject* o) {
        return o->get<engine::MeshRenderer>()->sharedMaterial();
    }
    // Each part's material: circle, its back, base holder, then the blades.
    std::vector<engine::MaterialRef> parts() const {
        std::vector<engine::MaterialRef> out{drawn(skin->slayerCircle), drawn(skin->slayerCircleBack),
                                             drawn(skin->Base)};
        for (auto* b : skin->slayerBlade) out.push_back(drawn(b));
        return out;
    }
    // Builds the list parts() should return. With 3 blades and nothing untouched it has 6 entries:
    // circle twice, holder, then blade three times. `rest` matters only when `untouched` is above
    // zero.
    static std::vector<engine::MaterialRef> dressed(const engine::MaterialRef& circle,
                                                    const engine::MaterialRef& holder, const engine::MaterialRef& blade,
                                                    std::size_t blades, std::size_t untouched = 0,
                                                    const engine::MaterialRef& rest = {}) {
        std::vector<engine::MaterialRef> out{circle, circle, holder};
        out.insert(out.end(), blades, blade);
        out.insert(out.end(), untouched, rest);
        return out;
    }

    std::unique_ptr<engine::HeadlessRuntime> rt;
    engine::MaterialRef original = engine::Material::create();
    // Both pointers are borrowed from the scene that rt owns, and each start sets them again.
    inventory* inv = nullptr;
    materialCahnce* skin = nullptr;
};

constexpr int kBlades = materialCahnce::kBladeCount;

using Slot = engine::MaterialRef materialCahnce::*;
// Holds member pointers rather than materials, because each start makes a new hero with new
// materials; a row is applied to the current one with skin->*.
struct SkinRow {
    int id;
    Slot circle, holder, blade;
};
const SkinRow kSkins[] = {
    {0, &materialCahnce::MatBase, &materialCahnce::BaseHolderMat, &materialCahnce::MatBlade},
    {1, &materialCahnce::blueMatBase, &materialCahnce::BaseHolderMatBlue, &materialCahnce::blueMatBlade},
    {2, &materialCahnce::redMatBase, &materialCahnce::BaseHolderMatRed, &materialCahnce::redMatBlade},
    {3, &materialCahnce::yellowMatBase, &materialCahnce::BaseHolderMatYellow, &materialCahnce::yellowMatBlade},
    {4, &materialCahnce::greenMatBase, &materialCahnce::BaseHolderMatGreen, &materialCahnce::greenMatBlade},
    {5, &materialCahnce::purpleMatBase, &materialCahnce::BaseHolderMatPurple, &materialCahnce::purpleMatBlade},
    {6, &materialCahnce::metalicMatBase, &materialCahnce::BaseHolderMatMetal, &materialCahnce::metalicMatBlade},
};

TEST_F(SkinTest, EachColourIdDressesTheWholeHeroInItsSkin) {
    for (const SkinRow& row : kSkins) {
        SCOPED_TRACE(row.id);
        // Id 0 is tested with nothing stored, which covers the default selection too.
        start(row.id == 0 ? std::nullopt : std::optional<int>(row.id));
        EXPECT_EQ(skin->mateialNumber, row.id);
        EXPECT_EQ(parts(), dressed(skin->*row.circle, skin->*row.holder, skin->*row.blade, kBlades));
        EXPECT_TRUE(testsupport::logged(rt->engine().log()).empty());
    }
}

TEST_F(SkinTest, AColourOutsideTheSkinsLeavesTheHeroAsItIs) {
    // The nearest ids on either side of the valid range 0 to 6.
    for (int colour : {7, -1}) {
        SCOPED_TRACE(colour);
        start(colour);
        EXPECT_EQ(skin->mateialNumber, colour);  // recorded all the same
        EXPECT_EQ(parts(), dressed(original, original, original, kBlades));
    }
}

TEST_F(SkinTest, ANewSelectionShowsOnlyWhenTheHeroIsRecoloured) {
    start(std::nullopt);
    inv->ChancematColorInvventoryValu(4);  // chosen in the shop after the hero started
    // Further frames must not pick up the new selection.
    rt->step(3);
    EXPECT_EQ(skin->mateialNumber, 0);
    EXPECT_EQ(parts(), dressed(skin->MatBase, skin->BaseHolderMat, skin->MatBlade, kBlades));
    // Takes effect at once: the checks below run without another frame.
    skin->colorCahnce();
    EXPECT_EQ(skin->mateialNumber, 4);
    EXPECT_EQ(parts(), dressed(skin->greenMatBase, skin->BaseHolderMatGreen, skin->greenMatBlade, kBlades));
}

TEST_F(SkinTest, OnlyTheHerosBladeCountIsDressedAndAShortListIsNoCrash) {
    // Two blades beyond the count must keep the original material.
    start(2, kBlades + 2);
    EXPECT_EQ(parts(), dressed(skin->redMatBase, skin->BaseHolderMatRed, skin->redMatBlade, kBlades, 2, original));

    start(5, 3);
    EXPECT_EQ(parts(), dressed(skin->purpleMatBase, skin->BaseHolderMatPurple, skin->purpleMatBlade, 3));
    // The second start brought a fresh log, so exactly this one warning is expected.
    EXPECT_EQ(testsupport::logged(rt->engine().log(), engine::LogLevel::Warning),
              (std::vector<std::string>{"materialCahnce: 3 blades listed, " + std::to_string(kBlades) + " expected"}));
}

}  // namespace
