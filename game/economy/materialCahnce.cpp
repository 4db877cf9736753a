/*
 * Looks up three materials by colour id and puts them on the hero's circle, holder and blades. The
 * id is copied from the inventory at each colorCahnce call, so a newly selected skin appears only
 * when that runs again. Parts that are missing or have no mesh renderer are passed over.
 */
#include "economy/materialCahnce.hpp"

#include "economy/inventory.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>
#include <engine/renderer.hpp>

#include <algorithm>

namespace {

void assign(engine::SceneObject* part, const engine::MaterialRef& material) {
    if (!part) return;
    if (auto* renderer = part->get<engine::MeshRenderer>()) renderer->setSharedMaterial(material);
}

}  // namespace

void materialCahnce::onStart() {
    // Until this pointer is set colorCahnce returns at once. The colour is ready before the
    // inventory's first frame because inventory::onCreate loads it.
    myInventory = engine().findFirst<inventory>();
    colorCahnce();
}

void materialCahnce::colorCahnce() {
    if (!myInventory) return;
    mateialNumber = myInventory->matColorInvventoryValu;

    // One row per colour id: circle (and its back), base holder, blades.
    struct Skin {
        const engine::MaterialRef& circle;
        const engine::MaterialRef& holder;
        const engine::MaterialRef& blade;
    };
    // Row order is the id order that shopManager's select methods use: id 4 takes greenMatBase,
    // BaseHolderMatGreen and greenMatBlade.
    const Skin skins[] = {
        {MatBase, BaseHolderMat, MatBlade},
        {blueMatBase, BaseHolderMatBlue, blueMatBlade},
        {redMatBase, BaseHolderMatRed, redMatBlade},
        {yellowMatBase, BaseHolderMatYellow, yellowMatBlade},
        {greenMatBase, BaseHolderMatGreen, greenMatBlade},
        {purpleMatBase, BaseHolderMatPurple, purpleMatBlade},
        {metalicMatBase, BaseHolderMatMetal, metalicMatBlade},
    };
    // An unknown colour leaves the hero as it is.
    if (mateialNumber < 0 || mateialNumber > 6) return;
    // The bound above keeps this index inside the seven rows and must grow with the table.
    const Skin& skin = skins[mateialNumber];

    assign(slayerCircle, skin.circle);
    assign(slayerCircleBack, skin.circle);
    assign(Base, skin.holder);
    // The hero has 15 blades; a shorter list recolours the blades it has
    // rather than reaching past its end.
    if (slayerBlade.size() < kBladeCount)
        engine().log().warning("materialCahnce: " + engine::toText(static_cast<int>(slayerBlade.size())) +
                               " blades listed, " + engine::toText(kBladeCount) + " expected");
    // 12 listed blades give 12, 20 give 15. The type is spelled out because std::min cannot deduce
    // one from a size_t and an int.
    const std::size_t blades = std::min<std::size_t>(slayerBlade.size(), kBladeCount);
    for (std::size_t i = 0; i < blades; ++i) assign(slayerBlade[i], skin.blade);
}

void materialCahnce::fields(engine::FieldVisitor& v) const {
    v.field("slayerCircle", slayerCircle);
    v.field("slayerCircleBack", slayerCircleBack);
    v.field("Base", Base);
    v.field("mateialNumber", mateialNumber);
}
