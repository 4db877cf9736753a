/*
 * Assembles the hero and the pieces used to aim it, and returns the root, the body collider, the
 * controller and the visible parts. It needs a Field that is already built, because the controller
 * is handed the very materials the walls wear. The body does the bouncing and the blade, a trigger
 * child, does the touching; the animator on the root scales the blade while Spin turns it.
 */
#include "game_hero.hpp"

#include "kit.hpp"
#include "layout.hpp"
#include "shapes.hpp"
#include "widgets.hpp"

#include "common/tags.hpp"
#include "fx/ActionSounds.hpp"
#include "fx/AimGuide.hpp"
#include "fx/HeroRing.hpp"
#include "fx/Spin.hpp"
#include "player/mouseFallow.hpp"
#include "player/playerContoller.hpp"

#include <engine/animator.hpp>
#include <engine/physics.hpp>

namespace content {

using namespace engine;

namespace {

// Each state scales the blade to its own size, from 0.85 when closed to 1.3 in a run. The
// conditions rank the flags, close over run over open, so only one rule can match at a time: with
// open and run both true, only the run rule holds.
AnimatorDefRef heroAnimation() {
    auto def = std::make_shared<AnimatorDef>();
    auto bladeScale = [](const char* name, float to, float dur) {
        return AnimatorState{
            name, {.length = dur, .tweens = {Tween::scale("blade", {1, 1, 1}, {to, to, 1}, 0, dur, Ease::OutBack)}}};
    };
    def->states = {bladeScale("idle", 1.0f, 0.2f), bladeScale("open", 1.18f, 0.15f), bladeScale("run", 1.3f, 0.1f),
                   bladeScale("close", 0.85f, 0.25f)};
    def->transitions = {
        {"", "close", {{"close", true}}},
        {"", "run", {{"run", true}, {"close", false}}},
        {"", "open", {{"open", true}, {"run", false}, {"close", false}}},
        {"", "idle", {{"open", false}, {"run", false}, {"close", false}}},
    };
    return def;
}

}  // namespace

Hero buildHero(Engine& e, const Field& f) {
    Hero h;
    auto& hero = e.createObject("hero");
    h.root = &hero;
    hero.setTag(tags::player);
    hero.setLocalPosition(layout::heroRest);
    // Without gravity, only launches, bounces and other code move the hero, and damping brings it
    // to rest. Continuous collision matters at launch speed, when a body could otherwise pass
    // through a thin wall between two steps.
    auto& rb = hero.add<RigidBody>();
    rb.mass = layout::heroMass;
    rb.gravityScale = 0;
    rb.linearDamping = layout::heroDamping;
    rb.continuous = true;
    rb.freezeRotation = true;
    auto& col = hero.add<CircleCollider>();
    col.radius = layout::heroRadius;
    col.restitution = layout::heroRestitution;
    col.friction = 0;
    h.body = &col;

    auto& blade = e.createObject("blade", &hero);
    blade.setTag(tags::blade);
    // The trigger reports what the blade overlaps without deflecting the hero; bouncing is left to
    // the solid circle on the root.
    auto& bladeCol = blade.add<CircleCollider>();
    bladeCol.radius = layout::bladeRadius;
    bladeCol.isTrigger = true;
    blade.add<Spin>().degreesPerSecond = -540;
    h.parts = buildBladedDisc(e, blade, layout::bladeRadius);
    addSkin(hero, h.parts);  // in the skin chosen in the shop
    worldObject(e, "core", meshes::sphere(), glowMaterial(Color::rgb(0x1b2350), palette::cyan, 0.6f), {0, 0, -0.15f},
                {0.34f, 0.34f, 0.34f}, &hero);

    auto& pc = hero.add<playerContoller>();
    h.controller = &pc;
    pc.anim = &hero.add<Animator>(heroAnimation());
    pc.shootValue = playerContoller::kLaunchStrength;
    // The controller's start value and the position set above come from the same constant, and
    // should stay equal.
    pc.starValue = layout::heroRest;
    pc.topBlockShader = f.topWall;
    pc.leftBlockShader = f.leftWall;
    pc.rightBlockShader = f.rightWall;
    hero.add<HeroSounds>();
    // The shot cycle's clock, round the hero.
    auto& ringObject = e.createObject("heroRing", &hero);
    ringObject.setLocalPosition({0, 0, 0.45f});
    // Starts with no mesh and unseen; HeroRing receives the renderer to work with.
    auto& ring = ringObject.add<MeshRenderer>(nullptr, flatMaterial(Color{1, 1, 1, 0.55f}, true));
    ring.visible = false;
    ringObject.add<HeroRing>().ring = &ring;

    auto& light = worldObject(e, "BackCallLight", meshes::disc(), flatMaterial(Color{0.4f, 0.9f, 1, 0.3f}, true),
                              {layout::heroRest.x, layout::heroRest.y, 0.4f}, {1.6f, 1.6f, 1});
    light.add<Spin>().degreesPerSecond = 90;
    light.setActive(false);
    pc.BackCallLight = &light;

    // Aiming: the pointer marker, the aim point, the arrow and the circle.
    auto& pointer = e.createObject("mousePointA");
    pointer.setTag(tags::mousePointA);
    pointer.add<mouseFallow>();
    auto& aim = e.createObject("mousePointB");
    aim.setTag(tags::mousePointB);
    auto& arrow = worldObject(e, "arrow", shapes::aimArrow(), flatMaterial(Color{1, 0.85f, 0.3f, 0.95f}, true),
                              {0, layout::heroRest.y + 1.5f, -4}, {1, 0.8f, 0.0001f});
    arrow.setTag(tags::arrow);
    // Hidden through its renderer only, so the object stays active while nothing is being aimed.
    // The dots below are handled in the same way.
    arrow.get<MeshRenderer>()->visible = false;
    auto& circle = worldObject(e, "circle", meshes::disc(), flatMaterial(Color{0.5f, 0.9f, 1, 0.25f}, true),
                               layout::heroRest + Vec3{0, 0, 0.4f}, {1.5f, 1.5f, 1});
    circle.setTag(tags::circle);
    circle.add<Animator>(pulseAnimation("", 1.35f, 1.65f, 1.2f));

    auto& guide = e.createObject("aimGuide");
    auto& g = guide.add<AimGuide>();
    g.hero = &hero;
    g.aimPoint = &aim;
    g.arrow = &arrow;
    auto dotMat = flatMaterial(Color{1, 0.9f, 0.5f, 0.8f}, true);
    // Nine dots share one material, so a change to that material shows on the whole row.
    for (int i = 0; i < 9; ++i) {
        auto& d = worldObject(e, "dot" + std::to_string(i), meshes::disc(), dotMat, {}, {0.15f, 0.15f, 1}, &guide);
        d.get<MeshRenderer>()->visible = false;
        g.dots.push_back(&d);
    }
    return h;
}

}  // namespace content
