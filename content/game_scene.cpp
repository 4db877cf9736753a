#include "game_scene.hpp"

#include "effects.hpp"
#include "enemies.hpp"
#include "kit.hpp"
#include "layout.hpp"
#include "hero_parts.hpp"
#include "scenery.hpp"
#include "sounds.hpp"

#include "ads/adManagerV2.hpp"
#include "ads/adsRewarded.hpp"
#include "ads/adsRewarded5x.hpp"
#include "ads/adsRewardedRevive.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "enemies/coinTarget.hpp"
#include "enemies/rocketEnemy.hpp"
#include "fx/AimGuide.hpp"
#include "fx/Spin.hpp"
#include "level/enemySpawner.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"
#include "menus/soundManager.hpp"
#include "menus/LocalisationLoader.hpp"
#include "menus/TextTranslator.hpp"
#include "menus/buttonctrl.hpp"
#include "menus/settings2.hpp"
#include "player/mouseFallow.hpp"
#include "player/playerContoller.hpp"
#include "powerups/gameControl.hpp"

#include <engine/animator.hpp>
#include <engine/audio.hpp>
#include <engine/camera.hpp>
#include <engine/physics.hpp>

#include <cmath>

namespace content {

using namespace engine;

namespace {

// ---- Looks ------------------------------------------------------------------------

// The flat arrow pointing along -x: the launch sets the arrow's turn so that
// this side faces away from the pull.
MeshRef arrowMesh() {
    static MeshRef mesh = [] {
        const Mesh& m = *meshes::arrow();
        std::vector<Vertex> v = m.vertices();
        Quat turn = Quat::euler(0, 0, 90);
        for (auto& vert : v) {
            vert.position = turn.rotate(vert.position);
            vert.normal = turn.rotate(vert.normal);
        }
        return Mesh::create(std::move(v), m.indices());
    }();
    return mesh;
}

AnimatorDefRef heroAnimation() {
    auto def = std::make_shared<AnimatorDef>();
    auto bladeScale = [](const char* name, float to, float dur) {
        return AnimatorState{name, {.length = dur, .tweens = {Tween::scale("blade", {1, 1, 1}, {to, to, 1}, 0, dur, Ease::OutBack)}}};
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

AnimatorDefRef pulseAnimation(const std::string& target, float from, float to, float period) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip clip{.length = period, .loop = true};
    clip.tweens.push_back(Tween::scale(target, {from, from, 1}, {to, to, 1}, 0, period / 2, Ease::InOutQuad));
    clip.tweens.push_back(Tween::scale(target, {to, to, 1}, {from, from, 1}, period / 2, period / 2, Ease::InOutQuad));
    def->states.push_back({"pulse", std::move(clip)});
    return def;
}

// The gold animators: "play" pulses the coin, "reset" settles it.
AnimatorDefRef goldAnimation(const std::string& target) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip idle{.length = 0.2f, .tweens = {Tween::scale(target, {1, 1, 1}, {1, 1, 1}, 0, 0.2f)}};
    // Three beats of the coin, once.
    AnimationClip play{.length = 2.4f};
    for (int beat = 0; beat < 3; ++beat) {
        float at = 0.8f * static_cast<float>(beat);
        play.tweens.push_back(Tween::scale(target, {1, 1, 1}, {1.25f, 1.25f, 1}, at, 0.4f, Ease::OutQuad));
        play.tweens.push_back(Tween::scale(target, {1.25f, 1.25f, 1}, {1, 1, 1}, at + 0.4f, 0.4f, Ease::InQuad));
    }
    AnimationClip reset{.length = 0.3f, .tweens = {Tween::scale(target, {1.4f, 1.4f, 1}, {1, 1, 1}, 0, 0.3f, Ease::OutBack)}};
    def->states = {{"idle", idle}, {"play", play}, {"reset", reset}};
    def->transitions = {{"", "reset", {{"reset", true}}},
                        {"", "play", {{"play", true}, {"reset", false}}},
                        {"", "idle", {{"play", false}, {"reset", false}}}};
    return def;
}

// Every button of the scene clicks.
void clickSound(Button& b) {
    b.addClickHandler([] {
        if (AudioManager::instance) AudioManager::instance->PlaySoundOne("button");
    });
}

// A panel's card: a rounded plate on a rim, in the middle of its screen.
SceneObject& card(Engine& e, const std::string& name, SceneObject& screen, Vec2 size, Vec2 offset = {}) {
    auto& rim = uiImage(e, name + "Rim", &screen, Anchor::Center, {size.x + 8, size.y + 8}, offset, palette::panelEdge, 32);
    rim.raycastTarget = false;
    return uiImage(e, name, &screen, Anchor::Center, size, offset, palette::panel, 28).object();
}

// ---- The play field ----------------------------------------------------------------

struct Field {
    MaterialRef topWall, leftWall, rightWall;
    SceneObject* laser = nullptr;
    SceneObject* lightning = nullptr;
    std::vector<SceneObject*> spawnPoints, shieldedPoints;
    SceneObject* lifePoint = nullptr;
    SceneObject* breakOne = nullptr;
    SceneObject* breakTwo = nullptr;
    SceneObject* revBlock = nullptr;
    SceneObject* revEffect = nullptr;
    SceneObject* luancher = nullptr;
};

SceneObject& wall(Engine& e, const std::string& name, const char* tag, Vec3 at, Vec3 size, MaterialRef material) {
    auto& o = worldObject(e, name, meshes::cube(), material, at, size);
    o.setTag(tag);
    auto& col = o.add<BoxCollider>();
    col.restitution = 0.85f;
    col.friction = 0.0f;
    return o;
}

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
    const Vec3 landing = Vec3{-0.4f, -3.9f, -0.6f} - at;
    auto& root = e.createObject("luancher");
    root.setTag(tags::enamy);  // an enemy like the others: the hero's lock-on finds it
    root.setLocalPosition(at);
    worldObject(e, "base", meshes::cube(), glowMaterial(Color::rgb(0x3a3f5c), palette::red, 0.2f), {0, -0.15f, 0},
                {1.0f, 0.55f, 0.6f}, &root);
    auto& barrel = worldObject(e, "barrel", meshes::cylinder(), glowMaterial(Color::rgb(0x555b7d), palette::red, 0.3f),
                               {-0.25f, 0.15f, -0.1f}, {0.22f, 0.6f, 0.22f}, &root);
    barrel.setLocalRotation(Quat::euler(0, 0, 35));
    auto& rocket = worldObject(e, "rocket", meshes::cylinder(), glowMaterial(palette::white, palette::orange, 0.8f),
                               {-0.4f, 0.3f, -0.4f}, {0.16f, 0.4f, 0.16f}, &root);
    rocket.setActive(false);
    auto& blast = worldObject(e, "blast", meshes::disc(), flatMaterial(Color{1, 0.6f, 0.2f, 0.8f}, true), landing,
                              {1.2f, 1.2f, 1}, &root);
    blast.setActive(false);
    auto& col = root.add<BoxCollider>();
    col.size = {1.0f, 0.8f, 1};
    col.isTrigger = true;

    auto def = std::make_shared<AnimatorDef>();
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
    cycle.events = {{0.6f, "rocketTrow"}, {0.9f, "rocketGoing"}, {1.8f, "rocketCrach"}};
    def->states = {{"idle", {.length = 0.1f}}, {"fire", cycle}, {"reset", {.length = 0.1f}}};
    def->transitions = {{"", "reset", {{"reset", true}}}, {"idle", "fire", {{"go", true}, {"reset", false}}}};
    auto& launcher = root.add<rocketEnemy>();
    launcher.rocketEnemyAnim = &root.add<Animator>(def);
    launcher.health = 30;  // its first appearance; later ones come back with 100
    launcher.go = true;
    launcher.healthText = &worldLabel(e, root, "healthText", "30", 0.08f, {0, 0.1f, -0.5f});
    launcher.healthText->object().setLocalScale({5, 5, 5});
    launcher.slacedEffect = effects::hitSparks(palette::red);
    launcher.deadEffect = effects::explosion(palette::orange, 2.5f);
    launcher.deadEffect2 = effects::shards(Color::rgb(0x555b7d), 9);
    launcher.gold = effects::goldDrop();
    root.setActive(false);
    return root;
}

// The laser: a beam across the field above the attack line that holds every
// enemy it touches and burns it down.
SceneObject& buildLaser(Engine& e) {
    auto& root = volume(e, "laser", tags::laser, {0, -0.7f, 0}, {2 * layout::wallX, 0.35f, 1});
    auto& glow = worldObject(e, "glow", meshes::quad(), flatMaterial(Color{1, 0.2f, 0.25f, 0.35f}, true), {0, 0, -0.3f},
                             {1, 1.6f, 1}, &root);
    auto& core = worldObject(e, "core", meshes::quad(), flatMaterial(Color{1, 0.85f, 0.85f, 0.95f}, true), {0, 0, -0.35f},
                             {1, 0.25f, 1}, &root);
    (void)glow;
    (void)core;
    auto def = std::make_shared<AnimatorDef>();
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
    col.size = {kWidth, kHeight, 1};
    col.isTrigger = true;
    auto bolt = flatMaterial(Color{0.75f, 0.95f, 1, 0.9f}, true);
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip flicker{.length = 0.24f, .loop = true};
    // Two zig-zag bolts down the column that take turns.
    constexpr int kSegments = 10;
    for (int pose = 0; pose < 2; ++pose) {
        auto& p = e.createObject("pose" + std::to_string(pose), &root);
        Vec3 from{0, kHeight / 2, -0.6f};
        for (int i = 1; i <= kSegments; ++i) {
            float x = i == kSegments ? 0.0f : ((i + pose) % 2 == 0 ? 0.45f : -0.45f) * (1.0f - 0.04f * static_cast<float>(i));
            Vec3 to{x, kHeight / 2 - kHeight * static_cast<float>(i) / kSegments, -0.6f};
            Vec3 d = to - from;
            auto& seg = worldObject(e, "seg" + std::to_string(i), meshes::quad(), bolt, (from + to) / 2,
                                    {0.08f, d.length(), 1}, &p);
            seg.setLocalRotation(Quat::euler(0, 0, -std::atan2(d.x, -d.y) * kRadToDeg));
            from = to;
        }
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

// Slow time: the field takes a cold tint while it runs.
SceneObject& buildSlowTimeVisual(Engine& e) {
    auto& tint = uiScreen(e, "timeSlow", 2, Color{0.35f, 0.45f, 1.0f, 0.16f});
    tint.get<Image>()->raycastTarget = false;
    auto& clock = uiLabel(e, "clock", &tint, "SLOW TIME", 30, Anchor::Top, {300, 40}, {0, -200}, Color{0.8f, 0.85f, 1, 0.9f}, true);
    clock.shadow = Color{0, 0, 0, 0.5f};
    tint.setActive(false);
    return tint;
}

Field buildField(Engine& e) {
    Field f;

    const float t = layout::wallThickness;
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
    volume(e, "leftTrigger", tags::leftTrigger, {layout::wallX - 0.45f, 1.0f, 0}, {0.6f, 9.0f, 1});

    // The attack line.
    auto& line = volume(e, "attackLine", tags::downBlock, {0, layout::attackLineY, 0}, {2 * layout::wallX, 0.5f, 1});
    (void)line;
    worldObject(e, "attackLineGlow", meshes::quad(), flatMaterial(Color{1, 0.25f, 0.3f, 0.9f}, true),
                {0, layout::attackLineY - 0.45f, 0.3f}, {2 * layout::wallX - t, 0.05f, 1});
    worldObject(e, "dangerZone", meshes::quad(), flatMaterial(Color{1, 0.2f, 0.3f, 0.08f}, true),
                {0, layout::attackLineY - 1.0f, 0.5f}, {2 * layout::wallX - t, 1.1f, 1});

    // Where a boss stops coming down, and the line that turns the bonus star's
    // collider into a trigger.
    volume(e, "bossStop", tags::bossStop, {0, 1.6f, 0}, {2 * layout::wallX, 0.3f, 1});
    volume(e, "bulletBlock", tags::bulletBlock, {0, -0.6f, 0}, {2 * layout::wallX, 0.3f, 1});

    for (int i = 0; i < 8; ++i) {
        auto& p = e.createObject("spawnPoint" + std::to_string(i));
        p.setLocalPosition({-2.6f + 0.742857f * static_cast<float>(i), layout::spawnY, 0});
        f.spawnPoints.push_back(&p);
    }
    for (int i = 0; i < 3; ++i) {
        auto& p = e.createObject("shieldedSpawnPoint" + std::to_string(i));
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
    wall(e, "left", "Untagged", {-1.9f, 0.4f, 0}, {0.8f, 0.8f, 0.6f}, obstacleMat).setParent(f.breakTwo);
    wall(e, "right", "Untagged", {1.9f, 0.4f, 0}, {0.8f, 0.8f, 0.6f}, obstacleMat).setParent(f.breakTwo);
    f.breakOne->setActive(false);
    f.breakTwo->setActive(false);

    // The revive barrier and its burst.
    f.revBlock = &volume(e, "revBlock", tags::revBlock, {0, layout::attackLineY + 0.4f, 0}, {2 * layout::wallX, 1.6f, 1});
    worldObject(e, "barrier", meshes::quad(), flatMaterial(Color{0.3f, 0.85f, 1, 0.22f}, true), {0, 0, 0.2f}, {1, 1, 1},
                f.revBlock);
    f.revBlock->setActive(false);
    f.revEffect = &e.createObject("revEffect");
    f.revEffect->setLocalPosition({layout::heroRest.x, layout::heroRest.y, -0.5f});
    auto& ring = worldObject(e, "ring", meshes::disc(), flatMaterial(Color{0.4f, 0.9f, 1, 0.35f}, true), {}, {1, 1, 1},
                             f.revEffect);
    ring.add<Spin>().degreesPerSecond = 120;
    f.revEffect->add<Animator>(pulseAnimation("ring", 2.0f, 7.0f, 1.5f));
    f.revEffect->setActive(false);

    f.luancher = &buildLauncher(e);
    f.laser = &buildLaser(e);
    f.lightning = &buildLightning(e);
    return f;
}

// ---- The hero ------------------------------------------------------------------

struct Hero {
    SceneObject* root = nullptr;
    HeroParts parts;
    Collider* body = nullptr;
    playerContoller* controller = nullptr;
};

Hero buildHero(Engine& e, const Field& f) {
    Hero h;
    auto& hero = e.createObject("hero");
    h.root = &hero;
    hero.setTag(tags::player);
    hero.setLocalPosition(layout::heroRest);
    auto& rb = hero.add<RigidBody>();
    rb.mass = 1.2f;
    rb.gravityScale = 0;
    rb.linearDamping = 1.2f;
    rb.continuous = true;
    rb.freezeRotation = true;
    auto& col = hero.add<CircleCollider>();
    col.radius = layout::heroRadius;
    col.restitution = 0.9f;
    col.friction = 0;
    h.body = &col;

    auto& blade = e.createObject("blade", &hero);
    blade.setTag(tags::blade);
    auto& bladeCol = blade.add<CircleCollider>();
    bladeCol.radius = layout::heroRadius + 0.06f;
    bladeCol.isTrigger = true;
    blade.add<Spin>().degreesPerSecond = -540;
    h.parts = buildBladedDisc(e, blade, layout::heroRadius + 0.06f);
    addSkin(hero, h.parts);  // in the skin chosen in the shop
    worldObject(e, "core", meshes::sphere(), glowMaterial(Color::rgb(0x1b2350), palette::cyan, 0.6f), {0, 0, -0.15f},
                {0.34f, 0.34f, 0.34f}, &hero);

    auto& pc = hero.add<playerContoller>();
    h.controller = &pc;
    pc.anim = &hero.add<Animator>(heroAnimation());
    pc.shootValue = 15;
    pc.starValue = layout::heroRest;
    pc.topBlockShader = f.topWall;
    pc.leftBlockShader = f.leftWall;
    pc.rightBlockShader = f.rightWall;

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
    auto& arrow = worldObject(e, "arrow", arrowMesh(), flatMaterial(Color{1, 0.85f, 0.3f, 0.95f}, true),
                              {0, layout::heroRest.y + 1.5f, -4}, {1, 0.8f, 0.0001f});
    arrow.setTag(tags::arrow);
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
    for (int i = 0; i < 9; ++i) {
        auto& d = worldObject(e, "dot" + std::to_string(i), meshes::disc(), dotMat, {}, {0.15f, 0.15f, 1}, &guide);
        d.get<MeshRenderer>()->visible = false;
        g.dots.push_back(&d);
    }
    return h;
}

// ---- Interface ------------------------------------------------------------------

struct Hud {
    SceneObject* levelTXT = nullptr;
    SceneObject* enemyBar = nullptr;
    TextLabel* enemyNumber = nullptr;
    SceneObject* levelGold = nullptr;
    Image* lifeBar = nullptr;
    Button* timeButton = nullptr;
    Button* laserButton = nullptr;
    Button* lightningButton = nullptr;
    TextLabel* laserTime = nullptr;
    TextLabel* lightningTime = nullptr;
    TextLabel* timeSlowTime = nullptr;
    SceneObject* laserEffect = nullptr;
    SceneObject* lightningEffect = nullptr;
    SceneObject* timeEffect = nullptr;
};

Hud buildHud(Engine& e) {
    Hud h;
    auto& hud = uiScreen(e, "hud", 1, Color{0, 0, 0, 0});
    auto& top = uiImage(e, "topBar", &hud, Anchor::Top, {540, 78}, {0, 0}, Color{0.05f, 0.06f, 0.15f, 0.75f});
    top.raycastTarget = false;

    auto& caption = uiLabel(e, "levelTXT", &hud, "Level: 0", 34, Anchor::Top, {260, 60}, {0, -8}, palette::white, true);
    caption.shadow = Color{0, 0, 0, 0.6f};
    h.levelTXT = &caption.object();

    auto& bar = uiImage(e, "EnemyBar", &hud, Anchor::TopRight, {130, 52}, {-12, -13}, Color{0.1f, 0.12f, 0.28f, 0.9f}, 26);
    bar.raycastTarget = false;
    h.enemyBar = &bar.object();
    uiImage(e, "icon", &bar.object(), Anchor::Left, {26, 26}, {16, 0}, palette::red, 5).raycastTarget = false;
    h.enemyNumber = &uiLabel(e, "enemyNumberTXT", &bar.object(), "0", 30, Anchor::Right, {80, 52}, {-14, 0},
                             palette::white, true);
    h.enemyNumber->alignment = TextAlign::Right;

    // The level gold sits where the gold drops fly to.
    auto& gold = uiImage(e, "levelGold", &hud, Anchor::Top, {150, 48}, {-10, -112}, Color{0.1f, 0.12f, 0.28f, 1.0f}, 24);
    gold.raycastTarget = false;
    h.levelGold = &gold.object();
    uiImage(e, "coin", &gold.object(), Anchor::Left, {36, 36}, {8, 0}, palette::white).sprite = coinSprite();
    auto& goldLabel = uiLabel(e, "goldLevelTXT", &gold.object(), "0", 28, Anchor::Right, {96, 48}, {-14, 0},
                              palette::gold, true);
    goldLabel.alignment = TextAlign::Right;

    auto& frame = uiImage(e, "lifeFrame", &hud, Anchor::Bottom, {420, 30}, {12, 70}, Color{0.05f, 0.06f, 0.15f, 0.9f}, 15);
    frame.raycastTarget = false;
    auto& fill = uiImage(e, "lifeBar", &frame.object(), Anchor::Center, {410, 20}, {}, palette::green, 10);
    fill.raycastTarget = false;
    h.lifeBar = &fill;
    auto& heart = uiLabel(e, "heart", &hud, "\xe2\x99\xa5", 40, Anchor::Bottom, {40, 40}, {-222, 66}, palette::red, true);
    (void)heart;

    // The power-up buttons show while a power-up is granted, with its seconds;
    // a ring flashes round a button when its power-up arrives.
    // They stand in a column on the left, clear of the hero and the pull below it.
    auto power = [&](const char* name, const char* caption, float y, Color c, TextLabel*& time, SceneObject*& effect) {
        const float x = -206;
        auto& b = uiButton(e, name, &hud, "", Anchor::Bottom, {100, 78}, {x, y}, c, palette::ink, 22);
        b.object().get<Image>()->cornerRadius = 22;
        uiLabel(e, "caption", &b.object(), caption, 22, Anchor::Top, {100, 36}, {0, -6}, palette::ink, true);
        time = &uiLabel(e, "time", &b.object(), "0.0", 26, Anchor::Bottom, {100, 36}, {0, 6}, palette::ink, true);
        auto& ring = uiImage(e, "effect", &hud, Anchor::Bottom, {112, 88}, {x, y}, Color{c.r, c.g, c.b, 0.45f}, 30);
        ring.raycastTarget = false;
        ring.object().add<Animator>(pulseAnimation("", 0.9f, 1.15f, 0.4f));
        ring.object().setActive(false);
        effect = &ring.object();
        b.object().setActive(false);
        return &b;
    };
    h.laserButton = power("laserButton", "LASER", 400, palette::red, h.laserTime, h.laserEffect);
    h.lightningButton = power("lightningButton", "ZAP", 310, palette::cyan, h.lightningTime, h.lightningEffect);
    h.timeButton = power("timeButton", "SLOW", 220, Color::rgb(0xc08cff), h.timeSlowTime, h.timeEffect);
    return h;
}

}  // namespace

void buildGameScene(Engine& e) {
    addSceneBasics(e);
    Field field = buildField(e);
    buildHero(e, field);
    Hud hud = buildHud(e);

    // Managers.
    auto& managers = e.createObject("GameManager");
    auto& spawner = managers.add<enemySpawner>();
    spawner.spawnPoint = field.spawnPoints;
    spawner.ShildedSpawnPoint = field.shieldedPoints;
    spawner.lifeSpanwPoint = field.lifePoint;
    spawner.luancher = field.luancher;
    spawner.enemy = enemies::ordinary(enemies::basic);
    spawner.redEnemy = enemies::ordinary(enemies::red);
    spawner.purpbleEnemy = enemies::ordinary(enemies::purple);
    spawner.blueEnemy = enemies::ordinary(enemies::blue);
    spawner.shiledEnemy = enemies::ordinary(enemies::shielded);
    spawner.levelTwoShildedEnamy = enemies::ordinary(enemies::levelTwoShielded);
    spawner.bombStilOne = enemies::bomb(1);
    spawner.bombStilTwo = enemies::bomb(2);
    spawner.bombStilThree = enemies::bomb(3);
    spawner.BossOne = enemies::boss(0);
    spawner.BossShilded = enemies::boss(1);
    spawner.BossShildedLevelTwo = enemies::boss(2);
    spawner.lifeArea = enemies::lifeAreaBlock();
    spawner.star = enemies::bonusStar();
    spawner.spawnTime = 2.0f;

    auto& gc = managers.add<gameControl>();
    gc.enemyNumberTXT = hud.enemyNumber;
    gc.EnemyBar = hud.enemyBar;
    gc.levelTXT = hud.levelTXT;
    gc.laser = field.laser;
    gc.lightning = field.lightning;
    gc.timeSlow = &buildSlowTimeVisual(e);
    gc.laserTimeTXT = hud.laserTime;
    gc.lightningTimeTXT = hud.lightningTime;
    gc.timeSlowTimeTXT = hud.timeSlowTime;
    gc.laserButtonOBJ = &hud.laserButton->object();
    gc.lightningButtonOBJ = &hud.lightningButton->object();
    gc.timeSlowButtonOBJ = &hud.timeButton->object();
    gc.EffectLaser = hud.laserEffect;
    gc.EffectLignhtning = hud.lightningEffect;
    gc.EffectTime = hud.timeEffect;
    for (Button* b : {hud.laserButton, hud.lightningButton, hud.timeButton}) clickSound(*b);
    hud.laserButton->addClickHandler([&gc] { gc.laserButton(); });
    hud.lightningButton->addClickHandler([&gc] { gc.lightningButton(); });
    hud.timeButton->addClickHandler([&gc] { gc.timeButton(); });

    auto& lm = managers.add<levelManager>();
    lm.breakOne = field.breakOne;
    lm.breakTwo = field.breakTwo;
    lm.gold = effects::collectFlight();
    lm.rewardedGold = effects::coinBurst();

    auto& life = managers.add<playerLife>();
    life.lifeBar = hud.lifeBar;
    life.levelGold = hud.levelGold;
    // The barrier's own collider is the one the burst turns into a trigger.
    life.weapon = field.revBlock->get<BoxCollider>();
    life.revBlock = field.revBlock;
    life.revEffect = field.revEffect;
    life.time = hud.timeButton;
    life.laser = hud.laserButton;
    life.lightning = hud.lightningButton;

    // ---- Panels ----------------------------------------------------------------
    // The win panel: the level's gold, the reward video and collect.
    auto& win = uiScreen(e, "winPanel", 5);
    auto& winCard = card(e, "card", win, {440, 520}, {0, 40});
    uiLabel(e, "title", &winCard, "LEVEL COMPLETE!", 40, Anchor::Top, {420, 70}, {0, -26}, palette::gold, true);
    auto& coinIcon = uiImage(e, "coin", &winCard, Anchor::Top, {76, 76}, {-80, -112}, palette::white);
    coinIcon.sprite = coinSprite();
    auto& goldText = uiLabel(e, "goldText", &winCard, "0", 54, Anchor::Top, {170, 84}, {50, -110}, palette::white, true);
    goldText.alignment = TextAlign::Left;
    life.goldText = &goldText;
    auto& goldAnimObj = e.createObject("goldAnim", &winCard);
    goldAnimObj.add<UiRect>(Anchor::Center, Vec2{440, 520});
    coinIcon.object().setParent(&goldAnimObj, false);
    // The coins jingle as the gold starts to pulse: an event of the gold animation.
    auto& jingle = goldAnimObj.add<soundManager>();
    jingle.source = &goldAnimObj.add<AudioSource>();
    jingle.rewardGoldSound = gameSound("collect");
    auto goldDef = std::make_shared<AnimatorDef>(*goldAnimation("coin"));
    for (auto& state : goldDef->states)
        if (state.name == "play") state.clip.events.push_back({0.0f, "rewardGoldSoundPlay"});
    auto& winGoldAnim = goldAnimObj.add<Animator>(goldDef);
    gc.goldAnim = &winGoldAnim;
    lm.goldAnim = &winGoldAnim;

    auto& glow2x = uiImage(e, "effect2x", &winCard, Anchor::Center, {340, 110}, {0, -10}, Color{1, 0.8f, 0.2f, 0.25f}, 55);
    glow2x.raycastTarget = false;
    lm.effect2x = &glow2x.object();
    auto& glow5x = uiImage(e, "effec5x", &winCard, Anchor::Center, {360, 120}, {0, -10}, Color{1, 0.3f, 0.9f, 0.35f}, 60);
    glow5x.raycastTarget = false;
    lm.effec5x = &glow5x.object();

    auto& reward = uiButton(e, "adButton", &winCard, "", Anchor::Center, {310, 90}, {0, -10}, palette::gold);
    clickSound(reward);
    auto& video = uiImage(e, "collectionimage", &reward.object(), Anchor::Left, {58, 46}, {22, 0}, palette::white);
    video.sprite = videoSprite();
    video.raycastTarget = false;
    lm.collectionimage = &video;
    lm.collectioonSprite = videoSprite();
    lm.fxSprite = starSprite();
    auto& rewardText = uiLabel(e, "collectText", &reward.object(), "CLAIM x2", 34, Anchor::Right, {210, 90}, {-14, 0},
                               palette::ink, true);
    lm.collectText = &rewardText;
    auto& text2x = uiLabel(e, "text2x", &winCard, "Watch a video to double it", 22, Anchor::Center, {400, 30}, {0, -78},
                           palette::muted);
    lm.text2x = &text2x.object();
    auto& text5x = uiLabel(e, "text5x", &winCard, "BONUS STAR! Watch to get x5", 24, Anchor::Center, {400, 30},
                           {0, -78}, Color::rgb(0xff8af0), true);
    lm.text5x = &text5x.object();
    // Two-times mode until a bonus star is beaten.
    glow5x.object().setActive(false);
    text5x.object().setActive(false);
    // In five-times mode a button of its own lies over the reward button.
    auto& five = uiButton(e, "adButtonFiveXX", &glow5x.object(), "CLAIM x5", Anchor::Center, {310, 90}, {0, 0},
                          Color::rgb(0xff8af0), palette::ink, 34);
    clickSound(five);

    auto& collect = uiButton(e, "collect", &winCard, "COLLECT", Anchor::Bottom, {240, 70}, {0, 40},
                             Color::rgb(0x6a7cff), palette::white, 30);
    clickSound(collect);
    if (auto* label = collect.object().child("label")) label->add<TextTranslator>().key = "collect";
    collect.addClickHandler([&lm] { lm.collect(); });
    gc.winPanel = &win;
    win.setActive(false);

    // World points behind the panel where its gold effects appear.
    auto& goldPos = e.createObject("goldPos");
    goldPos.setLocalPosition({0.6f, 2.2f, -3});
    lm.goldPos = &goldPos;
    for (int i = 0; i < 3; ++i) {
        auto& p = e.createObject("rewardedGoldPos" + std::to_string(i + 1));
        p.setLocalPosition({-1.6f + 1.6f * static_cast<float>(i), 0.2f, -3});
        (i == 0 ? lm.rewardedGoldPos1 : i == 1 ? lm.rewardedGoldPos2 : lm.rewardedGoldPos3) = &p;
    }

    // Tap to play, between levels.
    auto& tap = uiScreen(e, "tabToPlayButoon", 4, Color{0, 0, 0, 0.35f});
    auto& tapButton = tap.add<Button>();
    tapButton.pressedColor = Color{1, 1, 1, 1};
    clickSound(tapButton);
    tapButton.addClickHandler([&lm] { lm.tobToPlay(); });
    auto& tapText = uiLabel(e, "text", &tap, "TAP TO PLAY", 52, Anchor::Center, {500, 90}, {0, -60}, palette::white, true);
    tapText.object().add<TextTranslator>().key = "play";
    tapText.shadow = Color{0, 0, 0, 0.7f};
    tap.add<Animator>(pulseAnimation("text", 0.92f, 1.08f, 1.1f));
    lm.tabToPlayButoon = &tap;
    tap.setActive(false);

    // The tutorial, on the first opening and at level 0.
    auto& tutorial = uiScreen(e, "tutorialPanel", 6);
    auto& tutCard = card(e, "card", tutorial, {460, 560});
    uiLabel(e, "title", &tutCard, "HOW TO PLAY", 40, Anchor::Top, {420, 70}, {0, -24}, palette::gold, true);
    auto& how = uiLabel(e, "text", &tutCard,
                        "Drag back from the hero and let go: it flies the other way and cuts every enemy it touches.\n\n"
                        "Stop the enemies before they reach the red line, or they drain your life.",
                        26, Anchor::Center, {400, 300}, {0, 10}, palette::white);
    how.wrap = true;
    auto& ok = uiButton(e, "button", &tutCard, "LET'S GO!", Anchor::Bottom, {260, 76}, {0, 36}, palette::green);
    clickSound(ok);
    ok.addClickHandler([&lm] { lm.tutorialButton(); });
    lm.tutorialPanel = &tutorial;
    tutorial.setActive(false);

    // The end of the game.
    auto& end = uiScreen(e, "LevelEndPanel", 6);
    auto& endCard = card(e, "card", end, {460, 360});
    uiLabel(e, "title", &endCard, "YOU DID IT!", 44, Anchor::Top, {420, 70}, {0, -30}, palette::gold, true);
    uiLabel(e, "text", &endCard, "Every level is cleared.\nMore are on the way!", 28, Anchor::Center, {400, 160}, {0, -20},
            palette::white)
        .wrap = true;
    lm.LevelEndPanel = &end;
    end.setActive(false);

    // Out of life: the revive offer.
    auto& revive = uiScreen(e, "revivePanel", 7);
    auto& revCard = card(e, "card", revive, {440, 500});
    uiLabel(e, "title", &revCard, "OUT OF LIFE", 40, Anchor::Top, {420, 70}, {0, -24}, palette::red, true);
    life.reviveTimeTXT = &uiLabel(e, "reviveTimeTXT", &revCard, "3", 110, Anchor::Center, {200, 140}, {0, 70},
                                  palette::white, true);
    auto& barFrame = uiImage(e, "barFrame", &revCard, Anchor::Center, {320, 22}, {0, -20}, Color{0.05f, 0.06f, 0.15f, 1}, 11);
    barFrame.raycastTarget = false;
    auto& revBar = uiImage(e, "riveveBar", &barFrame.object(), Anchor::Center, {312, 14}, {}, palette::gold, 7);
    revBar.raycastTarget = false;
    life.riveveBar = &revBar;
    auto& reviveButton = uiButton(e, "riveveButton", &revCard, "REVIVE", Anchor::Bottom, {300, 84}, {0, 84}, palette::green,
                                  palette::ink, 34);
    clickSound(reviveButton);
    if (auto* label = reviveButton.object().child("label")) label->add<TextTranslator>().key = "revive";
    uiImage(e, "video", &reviveButton.object(), Anchor::Left, {52, 42}, {22, 0}, palette::white).sprite = videoSprite();
    auto& keep = uiLabel(e, "lostGoldText", &revCard, "0", 26, Anchor::Bottom, {140, 40}, {76, 30}, palette::gold, true);
    keep.alignment = TextAlign::Left;
    uiLabel(e, "keepCaption", &revCard, "or keep", 24, Anchor::Bottom, {140, 40}, {-76, 30}, palette::muted)
        .alignment = TextAlign::Right;
    life.lostGoldText = &keep;
    life.revivePanel = &revive;
    revive.setActive(false);

    // The level is lost.
    auto& lose = uiScreen(e, "losePanel", 7);
    auto& loseCard = card(e, "card", lose, {440, 440});
    uiLabel(e, "title", &loseCard, "LEVEL FAILED", 42, Anchor::Top, {420, 70}, {0, -26}, palette::red, true);
    auto& loseGoldAnim = e.createObject("goldAnim", &loseCard);
    loseGoldAnim.add<UiRect>(Anchor::Center, Vec2{440, 440});
    auto& loseCoin = uiImage(e, "coin", &loseGoldAnim, Anchor::Center, {70, 70}, {-60, 40}, palette::white);
    loseCoin.sprite = coinSprite();
    life.goldAnim = &loseGoldAnim.add<Animator>(goldAnimation("coin"));
    loseGoldAnim.setActive(false);
    auto& kept = uiLabel(e, "newLevelGold", &loseCard, "0", 48, Anchor::Center, {160, 80}, {85, 40}, palette::gold, true);
    kept.alignment = TextAlign::Left;
    auto& replay = uiButton(e, "replay", &loseCard, "TRY AGAIN", Anchor::Bottom, {280, 80}, {0, 44}, palette::gold,
                            palette::ink, 32);
    clickSound(replay);
    if (auto* label = replay.object().child("label")) label->add<TextTranslator>().key = "replay";
    replay.addClickHandler([&life] { life.replayButton(); });
    life.losePanel = &lose;
    lose.setActive(false);

    // ---- Pause (the back key) -----------------------------------------------
    auto& pause = uiScreen(e, "pausePanel", 9);
    auto& pauseCard = card(e, "card", pause, {440, 560});
    uiLabel(e, "title", &pauseCard, "PAUSED", 44, Anchor::Top, {400, 70}, {0, -26}, palette::gold, true)
        .object().add<TextTranslator>().key = "paused";
    auto& controls = managers.add<buttonctrl>();
    controls.pausePanel = &pause;
    auto& resume = uiButton(e, "resume", &pauseCard, "RESUME", Anchor::Top, {280, 70}, {0, -110}, palette::green, palette::ink, 30);
    clickSound(resume);
    if (auto* label = resume.object().child("label")) label->add<TextTranslator>().key = "resume";
    resume.addClickHandler([&controls] { controls.Close(); });
    auto& again = uiButton(e, "replay", &pauseCard, "REPLAY", Anchor::Top, {280, 64}, {0, -196}, palette::gold, palette::ink, 28);
    clickSound(again);
    if (auto* label = again.object().child("label")) label->add<TextTranslator>().key = "replay";
    again.addClickHandler([&controls] { controls.replay(); });
    auto& toMenu = uiButton(e, "menu", &pauseCard, "MENU", Anchor::Top, {280, 64}, {0, -276}, Color::rgb(0x6a7cff), palette::white, 28);
    clickSound(toMenu);
    if (auto* label = toMenu.object().child("label")) label->add<TextTranslator>().key = "menu";
    toMenu.addClickHandler([&controls] { controls.LoadSceneMenu("Menu"); });
    // The in-play switches: a button turns its setting off, the off mark over it turns it back on.
    auto& inPlay = managers.add<settings2>();
    auto switchRow = [&](const char* name, const char* caption, const char* key, float y, void (settings2::*off)(),
                         void (settings2::*on)()) -> SceneObject* {
        auto& row = uiObject(e, name, &pauseCard, Anchor::Top, {380, 56}, {0, y});
        auto& label = uiLabel(e, "caption", &row, caption, 24, Anchor::Left, {220, 56}, {0, 0}, palette::white, true);
        label.alignment = TextAlign::Left;
        label.object().add<TextTranslator>().key = key;
        auto& onButton = uiButton(e, "on", &row, "ON", Anchor::Right, {110, 48}, {0, 0}, palette::green, palette::ink, 22);
        clickSound(onButton);
        onButton.object().child("label")->add<TextTranslator>().key = "on";
        onButton.addClickHandler([&inPlay, off] { (inPlay.*off)(); });
        auto& offMark = uiButton(e, "off", &row, "OFF", Anchor::Right, {110, 48}, {0, 0}, Color::rgb(0x59607f), palette::white, 22);
        clickSound(offMark);
        offMark.object().child("label")->add<TextTranslator>().key = "off";
        offMark.addClickHandler([&inPlay, on] { (inPlay.*on)(); });
        offMark.object().setActive(false);
        return &offMark.object();
    };
    inPlay.valumeButtonClosed = switchRow("soundRow", "Sound", "sound", -370, &settings2::valumeTrue, &settings2::volumeFalse);
    inPlay.vibraButtonClosed = switchRow("vibrationRow", "Vibration", "vibration", -436, &settings2::vibreTrue, &settings2::vibreFalse);
    pause.setActive(false);

    // Ads: the reward buttons, the revive and the banner.
    managers.add<adsRewarded>().adButton = &reward;
    managers.add<adsRewarded5x>().adButtonFiveXX = &five;
    managers.add<adsRewardedRevive>().riveveButton = &reviveButton;
    managers.add<adManagerV2>();
}

}  // namespace content
