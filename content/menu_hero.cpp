/*
 * Builds the moving scene behind the menu: four glowing walls and a bladed disc that bounces
 * between them. Gravity is off, friction is zero and the restitution is 1 on both sides, so the
 * single impulse given here is what keeps the disc going. The wall materials go to slayerMenu on
 * the hero, and the skin component goes back to the caller.
 */
#include "menu_hero.hpp"

#include "hero_parts.hpp"
#include "kit.hpp"
#include "layout.hpp"

#include "common/tags.hpp"
#include "economy/materialCahnce.hpp"
#include "fx/Spin.hpp"
#include "player/sahderCTRL.hpp"
#include "player/slayerMenu.hpp"

#include <engine/physics.hpp>

namespace content {

using namespace engine;

MenuHero buildMenuHero(Engine& e) {
    const Color body = Color::rgb(0x1d2550);
    // Returns the material so that the wall's renderer and slayerMenu hold the same one; a change
    // made through either shows on the wall. Its glow starts at 0.
    auto wall = [&](const char* name, const char* tag, Vec3 at, Vec3 size, Color glow) {
        auto material = glowMaterial(body, glow);
        auto& o = worldObject(e, name, meshes::cube(), material, at, size);
        o.setTag(tag);
        auto& col = o.add<BoxCollider>();
        col.restitution = 1.0f;
        col.friction = 0;
        return material;
    };
    const float t = 0.25f, top = 2.4f, bottom = -2.6f;
    auto left = wall("leftWall", tags::leftBlock, {-layout::wallX, (top + bottom) / 2, 0}, {t, top - bottom, 0.6f},
                     palette::cyan);
    auto right = wall("rightWall", tags::rightBlock, {layout::wallX, (top + bottom) / 2, 0}, {t, top - bottom, 0.6f},
                      palette::cyan);
    // The roof and the floor reach the outer faces of the side walls, 2 * 3.45 + 0.25 = 7.15 wide,
    // which closes the corners.
    auto roof = wall("topWall", tags::topBlock, {0, top, 0}, {2 * layout::wallX + t, t, 0.6f}, palette::purple);
    auto down = wall("bottomWall", tags::downBlock, {0, bottom, 0}, {2 * layout::wallX + t, t, 0.6f}, palette::gold);

    auto& hero = e.createObject("menuHero");
    hero.setLocalPosition({0.4f, -0.2f, 0});
    auto& disc = e.createObject("blade", &hero);
    disc.add<Spin>().degreesPerSecond = -300;
    HeroParts parts = buildBladedDisc(e, disc, 0.75f);
    auto& rb = hero.add<RigidBody>();
    rb.gravityScale = 0;
    // The turning seen is that of the "blade" child, driven by Spin; the body itself must not pick
    // up a spin from its bounces.
    rb.freezeRotation = true;
    auto& col = hero.add<CircleCollider>();
    col.radius = 0.75f;
    col.restitution = 1.0f;
    col.friction = 0;
    rb.addImpulse({3.1f, 2.3f, 0});
    auto& glows = hero.add<slayerMenu>();
    glows.leftBlockShader = left;
    glows.rightBlockShader = right;
    glows.topBlockShader = roof;
    glows.downBlockShader = down;
    // The hero wears the skin chosen in the shop, its blades fading in their glow.
    addSkin(hero, parts);
    // addSkin has to run first: the component it puts on the hero is dereferenced here without a
    // check.
    auto& skin = *hero.get<materialCahnce>();
    hero.add<sahderCTRL>().mat = glowMaterial(Color::rgb(0x1b2350), palette::cyan, 0.0f);
    worldObject(e, "core", meshes::sphere(), hero.get<sahderCTRL>()->mat, {0, 0, -0.2f}, {0.5f, 0.5f, 0.5f}, &hero);
    return {&skin};
}

}  // namespace content
