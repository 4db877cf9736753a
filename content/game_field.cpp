/*
 * Builds the play field out of plain objects at fixed places and returns the pieces that other
 * code has to switch, light or spawn from. buildField makes the wall materials first, since the
 * Field and the walls share them, then the trigger volumes, the spawn points and the obstacles,
 * and last the launcher, the laser and the lightning. The parts that come and go are returned
 * inactive. Tags tell colliders apart, and animations reach their targets by child name, so a
 * renamed object needs the same change in its tweens.
 */
#include "game_field.hpp"

#include "effects.hpp"
#include "kit.hpp"
#include "layout.hpp"
#include "widgets.hpp"

#include "common/field.hpp"
#include "common/tags.hpp"
#include "enemies/coinTarget.hpp"
#include "enemies/rocketEnemy.hpp"
#include "fx/HitFlash.hpp"
#include "fx/Spin.hpp"

#include <engine/animator.hpp>
#include <engine/det_math.hpp>
#include <engine/physics.hpp>

#include <cmath>

namespace content {

using namespace engine;

namespace {

// A solid box whose mesh and collider both take their size from the object's scale. With no
// friction a glancing hit keeps its speed along the wall, and the restitution gives back 0.85 of
// the speed into it, subject to how the engine combines it with the other collider's.
SceneObject& wall(Engine& e, const std::string& name, const char* tag, Vec3 at, Vec3 size, MaterialRef material) {
    auto& o = worldObject(e, name, meshes::cube(), material, at, size);
    o.setTag(tag);
    auto& col = o.add<BoxCollider>();
    col.restitution = 0.85f;
    col.friction = 0.0f;
    return o;
}

// An unseen box that reports overlaps and stops nothing. Its size is the object's scale, so
// children added to it are measured in fractions of that size, not in world units.
SceneObject& volume(Engine& e, const std::string& name, const char* tag, Vec3 at, Vec3 size) {
    auto& o = e.createObject(name);
    o.setTag(tag);
    o.setLocalPosition(at);
    o.setLocalScale(size);
    o.add<BoxCollider>().isTrigger = true;
    return o;
}

// The rocket launcher: a turret high on the right that lobs rockets into the
// player's end while it stands. Its animation plays the rocket cycle and calls
// the throw, flight and landing moments by name.
SceneObject& buildLauncher(Engine& e) {
    const Vec3 at{2.25f, 2.9f, 0};
    // The rocket and the blast are children of the root, so the field point is turned into a local
    // one: -0.4 - 2.25 = -2.65 across and -3.9 - 2.9 = -6.8 down. Moving the launcher through `at`
    // therefore leaves the landing place on the field unchanged.
    const Vec3 landing = Vec3{-0.4f, -3.9f, -0.6f} - at;
    auto& root = e.createObject("luancher");
    root.setTag(tags::enamy);  // an enemy like the others: the hero's lock-on finds it
    root.setLocalPosition(at);
    auto& base = worldObject(e, "base", meshes::cube(), glowMaterial(Color::rgb(0x3a3f5c), palette::red, 0.2f),
                             {0, -0.15f, 0}, {1.0f, 0.55f, 0.6f}, &root);
    auto& barrel = worldObject(e, "barrel", meshes::cylinder(), glowMaterial(Color::rgb(0x555b7d), palette::red, 0.3f),
                               {-0.25f, 0.15f, -0.1f}, {0.22f, 0.6f, 0.22f}, &root);
    barrel.setLocalRotation(Quat::euler(0, 0, 35));
    auto& rocket = worldObject(e, "rocket", meshes::cylinder(), glowMaterial(palette::white, palette::orange, 0.8f),
                               {-0.4f, 0.3f, -0.4f}, {0.16f, 0.4f, 0.16f}, &root);
    rocket.setActive(false);
    auto& blast = worldObject(e, "blast", meshes::disc(), flatMaterial(Color{1, 0.6f, 0.2f, 0.8f}, true), landing,
                              {1.2f, 1.2f, 1}, &root);
    blast.setActive(false);
    // The root has no scale of its own, so the size here is in world units. As a trigger the
    // launcher can be hit without pushing anything away.
    auto& col = root.add<BoxCollider>();
    col.size = {1.0f, 0.8f, 1};
    col.isTrigger = true;

    auto def = std::make_shared<AnimatorDef>();
    // One cycle lasts 4.5 seconds: the rocket appears at 0.6, climbs until 1.05 and falls until
    // 1.8; the blast then takes its place until 2.15, and the rest is a pause. The second position
    // tween starts where and when the first one ends, which keeps the flight in one piece.
    AnimationClip cycle{.length = 4.5f, .loop = true};
    cycle.tweens = {Tween::activation("rocket", true, 0.6f),
                    Tween::position("rocket", {-0.4f, 0.3f, -0.4f}, {-0.9f, 1.4f, -0.6f}, 0.6f, 0.45f, Ease::OutQuad),
                    Tween::position("rocket", {-0.9f, 1.4f, -0.6f}, landing, 1.05f, 0.75f, Ease::InQuad),
                    Tween::activation("rocket", false, 1.8f),
                    Tween::activation("blast", true, 1.8f),
                    Tween::scale("blast", {0.2f, 0.2f, 1}, {1.6f, 1.6f, 1}, 1.8f, 0.3f, Ease::OutQuad),
                    Tween::activation("blast", false, 2.15f),
                    Tween::scale("barrel", {0.22f, 0.6f, 0.22f}, {0.26f, 0.45f, 0.26f}, 0.6f, 0.12f),
                    Tween::scale("barrel", {0.26f, 0.45f, 0.26f}, {0.22f, 0.6f, 0.22f}, 0.72f, 0.3f)};
    // The first and last times repeat those of the tweens, when the rocket appears and when the
    // blast does; change them together or the calls drift from the picture. The names are plain
    // strings that the compiler cannot check, so they must keep this exact spelling.
    cycle.events = {{0.6f, "rocketTrow"}, {0.9f, "rocketGoing"}, {1.8f, "rocketCrach"}};
    def->states = {{"idle", {.length = 0.1f}}, {"fire", cycle}, {"reset", {.length = 0.1f}}};
    // From idle the cycle starts only with go true and reset false, so a launcher that is being
    // reset does not begin to fire.
    def->transitions = {{"", "reset", {{"reset", true}}}, {"idle", "fire", {{"go", true}, {"reset", false}}}};
    auto& launcher = root.add<rocketEnemy>();
    launcher.rocketEnemyAnim = &root.add<Animator>(def);
    // The label below is given the same starting number as text, so a change here needs one there
    // too.
    launcher.health = 30;  // its first appearance; later ones come back with 100
    launcher.go = true;
    launcher.healthText = &worldLabel(e, root, "healthText", "30", 0.08f, {0, 0.1f, -0.5f});
    launcher.healthText->object().setLocalScale({5, 5, 5});
    launcher.slacedEffect = effects::hitSparks(palette::red);
    launcher.deadEffect = effects::explosion(palette::orange, 2.5f);
    launcher.deadEffect2 = effects::shards(Color::rgb(0x555b7d), 9);
    launcher.gold = effects::goldDrop();
    auto& flash = root.add<HitFlash>();
    // Reads the health through a reference each time it is asked, so the flash follows the current
    // value. The launcher component must live as long as this function is used; both belong to the
    // same root.
    flash.points = [&launcher] { return launcher.health; };
    flash.bodies = {base.get<MeshRenderer>(), barrel.get<MeshRenderer>()};
    root.setActive(false);
    return root;
}

// The laser: a beam across the field above the attack line that holds every
// enemy it touches and burns it down.
SceneObject& buildLaser(Engine& e) {
    // The volume is scaled to the beam, so the children's heights are shares of 0.35: the glow is
    // 1.6 * 0.35 = 0.56 tall and the core 0.25 * 0.35 = 0.0875. The width of 1 spans the whole
    // volume.
    auto& root = volume(e, "laser", tags::laser, {0, -0.7f, 0}, {2 * layout::wallX, 0.35f, 1});
    auto& glow = worldObject(e, "glow", meshes::quad(), flatMaterial(Color{1, 0.2f, 0.25f, 0.35f}, true), {0, 0, -0.3f},
                             {1, 1.6f, 1}, &root);
    auto& core = worldObject(e, "core", meshes::quad(), flatMaterial(Color{1, 0.85f, 0.85f, 0.95f}, true),
                             {0, 0, -0.35f}, {1, 0.25f, 1}, &root);
    (void)glow;
    (void)core;
    auto def = std::make_shared<AnimatorDef>();
    // The glow swells for 0.08 seconds and shrinks for 0.08, ending at the scale it began with, so
    // the loop has no visible jump. The core is not animated.
    AnimationClip hum{.length = 0.16f, .loop = true};
    hum.tweens = {Tween::scale("glow", {1, 1.3f, 1}, {1, 1.9f, 1}, 0, 0.08f),
                  Tween::scale("glow", {1, 1.9f, 1}, {1, 1.3f, 1}, 0.08f, 0.08f)};
    def->states = {{"hum", hum}};
    root.add<Animator>(def);
    root.setActive(false);
    return root;
}

// The lightning: a column of bolts down the middle, where enemies gather as
// they come down; it wears down everything inside it.
SceneObject& buildLightning(Engine& e) {
    constexpr float kWidth = 1.8f, kHeight = 8.0f;
    auto& root = e.createObject("lightning");
    root.setTag(tags::lightning);
    root.setLocalPosition({0, 1.6f, 0});
    auto& col = root.add<BoxCollider>();
    // Sized on the collider and not through the root's scale, unlike the laser: an uneven scale on
    // the root would stretch and skew the turned segments below it.
    col.size = {kWidth, kHeight, 1};
    col.isTrigger = true;
    auto bolt = flatMaterial(Color{0.75f, 0.95f, 1, 0.9f}, true);
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip flicker{.length = 0.24f, .loop = true};
    // Two zig-zag bolts down the column that take turns.
    constexpr int kSegments = 10;
    for (int pose = 0; pose < 2; ++pose) {
        auto& p = e.createObject("pose" + std::to_string(pose), &root);
        // Each bolt starts at the top middle of the column, 4 above the root's centre.
        Vec3 from{0, kHeight / 2, -0.6f};
        for (int i = 1; i <= kSegments; ++i) {
            float x =
                i == kSegments ? 0.0f : ((i + pose) % 2 == 0 ? 0.45f : -0.45f) * (1.0f - 0.04f * static_cast<float>(i));
            // Each step goes down 8 / 10 = 0.8, while x changes side and closes in a little. In
            // pose 0 the first points are x = -0.432 and 0.414, and pose 1 has them mirrored. The
            // tenth point is set to x = 0, so both bolts end in the middle at the foot.
            Vec3 to{x, kHeight / 2 - kHeight * static_cast<float>(i) / kSegments, -0.6f};
            Vec3 d = to - from;
            auto& seg = worldObject(e, "seg" + std::to_string(i), meshes::quad(), bolt, (from + to) / 2,
                                    {0.08f, d.length(), 1}, &p);
            seg.setLocalRotation(Quat::euler(0, 0, -engine::det::atan2(d.x, -d.y) * kRadToDeg));
            from = to;
        }
        // Both poses get a value at time 0 and again at 0.12, half the clip, so exactly one shows
        // in each half: pose0 first, then pose1. Leaving out the tween at 0 would let the last
        // half's state carry over into the next loop.
        flicker.tweens.push_back(Tween::activation(p.name(), pose == 0, 0.0f));
        flicker.tweens.push_back(Tween::activation(p.name(), pose == 1, 0.12f));
    }
    worldObject(e, "haze", meshes::quad(), flatMaterial(Color{0.5f, 0.85f, 1, 0.12f}, true), {0, 0, -0.4f},
                {kWidth, kHeight, 1}, &root);
    def->states = {{"flicker", flicker}};
    root.add<Animator>(def);
    root.setActive(false);
    return root;
}

}  // namespace

Field buildField(Engine& e) {
    Field f;

    const float t = layout::wallThickness;
    // Measured between the centre lines of the top wall and the floor. The walls get one thickness
    // more than this, half at each end, and the top and floor do the same in width, so the corners
    // are filled.
    const float height = layout::wallTop - layout::floorY;
    const Color wallBody = Color::rgb(0x1d2550);
    f.leftWall = glowMaterial(wallBody, palette::cyan);
    f.rightWall = glowMaterial(wallBody, palette::cyan);
    f.topWall = glowMaterial(wallBody, palette::purple);
    float midY = (layout::wallTop + layout::floorY) / 2;
    wall(e, "leftWall", tags::leftBlock, {-layout::wallX, midY, 0}, {t, height + t, 0.8f}, f.leftWall);
    wall(e, "rightWall", tags::rightBlock, {layout::wallX, midY, 0}, {t, height + t, 0.8f}, f.rightWall);
    wall(e, "topWall", tags::topBlock, {0, layout::wallTop, 0}, {2 * layout::wallX + t, t, 0.8f}, f.topWall);
    auto& floor = wall(e, "floor", "Untagged", {0, layout::floorY, 0}, {2 * layout::wallX + t, t, 0.8f},
                       glowMaterial(wallBody, palette::cyan));
    (void)floor;

    // Side volumes push enemies back toward the middle.
    volume(e, "rightTrigger", tags::rightTrigger, {-layout::wallX + 0.45f, 1.0f, 0}, {0.6f, 9.0f, 1});
    // The tags are crossed with the sides: rightTrigger stands by the left wall and leftTrigger by
    // the right. Code that handles a tag has to take it as the opposite side of the field.
    volume(e, "leftTrigger", tags::leftTrigger, {layout::wallX - 0.45f, 1.0f, 0}, {0.6f, 9.0f, 1});

    // The attack line.
    auto& line = volume(e, "attackLine", tags::downBlock, {0, field::attackHeight, 0},
                        {2 * layout::wallX, layout::attackLineHeight, 1});
    (void)line;
    worldObject(e, "attackLineGlow", meshes::quad(), flatMaterial(Color{1, 0.25f, 0.3f, 0.9f}, true),
                {0, field::attackHeight - 0.45f, 0.3f}, {2 * layout::wallX - t, 0.05f, 1});
    // The zone is 1.1 tall around a point 1.0 below the attack height, so its upper edge lies 0.45
    // below that height, right on the glowing line.
    worldObject(e, "dangerZone", meshes::quad(), flatMaterial(Color{1, 0.2f, 0.3f, 0.08f}, true),
                {0, field::attackHeight - 1.0f, 0.5f}, {2 * layout::wallX - t, 1.1f, 1});

    // Where a boss stops coming down, and the line that turns the bonus star's
    // collider into a trigger.
    volume(e, "bossStop", tags::bossStop, {0, 1.6f, 0}, {2 * layout::wallX, 0.3f, 1});
    volume(e, "bulletBlock", tags::bulletBlock, {0, -0.6f, 0}, {2 * layout::wallX, 0.3f, 1});

    // Eight points evenly spread from -2.6 to 2.6, as 7 * 0.742857 is 5.2. A different count needs
    // a different step to keep both ends in place.
    for (int i = 0; i < 8; ++i) {
        auto& p = e.createObject("spawnPoint" + std::to_string(i));
        p.setLocalPosition({-2.6f + 0.742857f * static_cast<float>(i), layout::spawnY, 0});
        f.spawnPoints.push_back(&p);
    }
    for (int i = 0; i < 3; ++i) {
        auto& p = e.createObject("shieldedSpawnPoint" + std::to_string(i));
        // Three points at x = -2, 0 and 2, on the same height as the ordinary ones.
        p.setLocalPosition({-2.0f + 2.0f * static_cast<float>(i), layout::spawnY, 0});
        f.shieldedPoints.push_back(&p);
    }
    f.lifePoint = &e.createObject("lifeSpawnPoint");
    f.lifePoint->setLocalPosition(layout::lifeAreaPoint);

    auto& collector = e.createObject("coinCollector");
    collector.setLocalPosition(layout::coinCollector);
    collector.setLocalScale({0.6f, 0.6f, 1});
    collector.add<BoxCollider>().isTrigger = true;
    collector.add<coinTarget>();

    // Obstacles the hero bounces off, switched per level.
    auto obstacleMat = glowMaterial(Color::rgb(0x59607f), palette::muted, 0.15f);
    f.breakOne = &wall(e, "breakOne", "Untagged", {-1.2f, 1.9f, 0}, {2.6f, 0.28f, 0.6f}, obstacleMat);
    f.breakTwo = &e.createObject("breakTwo");
    // breakTwo is a bare object at the origin without scale, so the blocks stay where they were
    // placed when they become its children, and one switch on the parent turns both on or off.
    wall(e, "left", "Untagged", {-1.9f, 0.4f, 0}, {0.8f, 0.8f, 0.6f}, obstacleMat).setParent(f.breakTwo);
    wall(e, "right", "Untagged", {1.9f, 0.4f, 0}, {0.8f, 0.8f, 0.6f}, obstacleMat).setParent(f.breakTwo);
    f.breakOne->setActive(false);
    f.breakTwo->setActive(false);

    // The revive barrier and its burst.
    f.revBlock =
        &volume(e, "revBlock", tags::revBlock, {0, field::attackHeight + 0.4f, 0}, {2 * layout::wallX, 1.6f, 1});
    // A child of a scaled volume, so a size of 1 by 1 covers the full barrier, 2 * wallX wide and
    // 1.6 tall.
    worldObject(e, "barrier", meshes::quad(), flatMaterial(Color{0.3f, 0.85f, 1, 0.22f}, true), {0, 0, 0.2f}, {1, 1, 1},
                f.revBlock);
    f.revBlock->setActive(false);
    f.revEffect = &e.createObject("revEffect");
    f.revEffect->setLocalPosition({layout::heroRest.x, layout::heroRest.y, -0.5f});
    auto& ring = worldObject(e, "ring", meshes::disc(), flatMaterial(Color{0.4f, 0.9f, 1, 0.35f}, true), {}, {1, 1, 1},
                             f.revEffect);
    ring.add<Spin>().degreesPerSecond = 120;
    // The animator sits on the parent and finds the ring by name, while Spin turns the ring
    // itself.
    f.revEffect->add<Animator>(pulseAnimation("ring", 2.0f, 7.0f, 1.5f));
    f.revEffect->setActive(false);

    f.luancher = &buildLauncher(e);
    f.laser = &buildLaser(e);
    f.lightning = &buildLightning(e);
    return f;
}

}  // namespace content
