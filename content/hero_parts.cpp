/*
 * Builds the hero's disc from simple meshes and supplies the materials that recolour it.
 * skinMaterials holds one table of seven skins, buildBladedDisc dresses a new disc in entry 0 and
 * returns pointers to its pieces, and addSkin hands those pieces and the whole table to a
 * component on the hero. The disc therefore has to be built before addSkin is called.
 */
#include "hero_parts.hpp"

#include "kit.hpp"

#include "economy/materialCahnce.hpp"

#include <engine/mesh.hpp>
#include <engine/renderer.hpp>

#include <cmath>

namespace content {

using namespace engine;

// The lambda fills the table on the first call and later calls return the same one, so the
// reference stays good until the program's statics are destroyed.
const std::array<SkinMaterials, 7>& skinMaterials() {
    static const std::array<SkinMaterials, 7> skins = [] {
        struct Tint {
            Color circle, glow, blade;
        };
        // base, blue, red, yellow, green, purple, metallic
        const Tint tints[7] = {
            {Color::rgb(0x1b2350), palette::cyan, Color::rgb(0xdfe6ff)},
            {Color::rgb(0x12306e), Color::rgb(0x4da3ff), Color::rgb(0x8cc4ff)},
            {Color::rgb(0x5a1420), palette::red, Color::rgb(0xff9aa4)},
            {Color::rgb(0x5a4410), palette::gold, Color::rgb(0xffe38a)},
            {Color::rgb(0x134d2c), palette::green, Color::rgb(0x9cf5c0)},
            {Color::rgb(0x3a1760), palette::purple, Color::rgb(0xdcb4ff)},
            {Color::rgb(0x3c4250), Color::rgb(0xc8d0dc), Color::rgb(0xb8c0cc)},
        };
        std::array<SkinMaterials, 7> out;
        for (int i = 0; i < 7; ++i) {
            const Tint& t = tints[i];
            // The order must match SkinMaterials: circle, holder, blade. Tint has no holder
            // colour, so the holder takes the glow for both colours; for blue that is 0x4da3ff
            // twice.
            out[static_cast<std::size_t>(i)] = {glowMaterial(t.circle, t.glow, 0.6f),
                                                glowMaterial(t.glow, t.glow, 0.3f),
                                                glowMaterial(t.blade, t.glow, 0.3f)};
        }
        return out;
    }();
    return skins;
}

HeroParts buildBladedDisc(Engine& e, SceneObject& parent, float radius) {
    // One triangle mesh, shared by the blades of every disc, with its tip at +y and a height of 1,
    // so the blade's y scale is its length.
    static const MeshRef tooth = meshes::prism({{0.0f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}}, 1.0f);
    const SkinMaterials& base = skinMaterials()[0];
    HeroParts parts;
    const float inner = radius * 0.7f;
    parts.circleBack =
        &worldObject(e, "circleBack", meshes::disc(), base.circle, {0, 0, 0.06f}, {2 * inner, 2 * inner, 1}, &parent);
    parts.circle =
        &worldObject(e, "circle", meshes::disc(), base.circle, {0, 0, -0.06f}, {2 * inner, 2 * inner, 1}, &parent);
    parts.base = &worldObject(e, "base", meshes::cylinder(), base.holder, {0, 0, -0.1f},
                              {inner * 0.8f, 0.12f, inner * 0.8f}, &parent);
    // The cylinder is scaled to 0.12 along y; the quarter turn about x lays that axis along z,
    // making it a flat hub facing the same way as the circles.
    parts.base->setLocalRotation(Quat::euler(90, 0, 0));
    for (int i = 0; i < 15; ++i) {
        float a = 360.0f * static_cast<float>(i) / 15.0f;
        Quat turn = Quat::euler(0, 0, a);
        // The same turn places the blade and points its tip outward; blade 5 sits at 120 degrees.
        // With radius 1, inner is 0.7, the centre is at 0.835 and the length is 0.375, so the
        // blade runs from 0.6475, tucked inside the circle's edge, to 1.0225.
        Vec3 at = turn.rotate({0, inner + (radius - inner) * 0.45f, 0});
        auto& blade = worldObject(e, "blade" + std::to_string(i), tooth, base.blade, at,
                                  {radius * 0.26f, (radius - inner) * 1.25f, 0.08f}, &parent);
        blade.setLocalRotation(turn);
        parts.blades.push_back(&blade);
    }
    return parts;
}

void addSkin(SceneObject& hero, const HeroParts& parts) {
    auto& skin = hero.add<materialCahnce>();
    skin.slayerCircle = parts.circle;
    skin.slayerCircleBack = parts.circleBack;
    skin.Base = parts.base;
    skin.slayerBlade = parts.blades;
    const auto& m = skinMaterials();
    // Each line fills one skin's three fields from one row, so the index must follow the tint
    // rows: m[3] is yellow because the fourth tint is.
    skin.MatBase = m[0].circle, skin.BaseHolderMat = m[0].holder, skin.MatBlade = m[0].blade;
    skin.blueMatBase = m[1].circle, skin.BaseHolderMatBlue = m[1].holder, skin.blueMatBlade = m[1].blade;
    skin.redMatBase = m[2].circle, skin.BaseHolderMatRed = m[2].holder, skin.redMatBlade = m[2].blade;
    skin.yellowMatBase = m[3].circle, skin.BaseHolderMatYellow = m[3].holder, skin.yellowMatBlade = m[3].blade;
    skin.greenMatBase = m[4].circle, skin.BaseHolderMatGreen = m[4].holder, skin.greenMatBlade = m[4].blade;
    skin.purpleMatBase = m[5].circle, skin.BaseHolderMatPurple = m[5].holder, skin.purpleMatBlade = m[5].blade;
    skin.metalicMatBase = m[6].circle, skin.BaseHolderMatMetal = m[6].holder, skin.metalicMatBlade = m[6].blade;
}

}  // namespace content
