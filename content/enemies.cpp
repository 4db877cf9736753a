/*
 * Builds the templates for what the hero fights or strikes: ordinary enemies, bombs, bosses, the
 * healing block and the bonus star. Each one makes a root object with its drawn parts as children,
 * puts the collider and the behaviour component on the root, and then fills that component with
 * pointers to the parts and with effect templates to use later. Parts therefore have to exist
 * before they are wired in. Except for the star, a HitFlash on the root reads the remaining points
 * through a lambda that refers to the behaviour component, so the two must live equally long, as
 * they do on one object.
 */
#include "enemies.hpp"

#include "display.hpp"
#include "effects.hpp"
#include "kit.hpp"
#include "shapes.hpp"

#include "common/tags.hpp"
#include "enemies/Enamy.hpp"
#include "enemies/EnemyBoss.hpp"
#include "enemies/bullet.hpp"
#include "enemies/destrotControl.hpp"
#include "enemies/enamyBomb.hpp"
#include "enemies/ficeXgold.hpp"
#include "enemies/lifeAreaControl.hpp"
#include "fx/ActionSounds.hpp"
#include "fx/HitFlash.hpp"
#include "fx/Spin.hpp"
#include "player/destroyInTime.hpp"

#include <engine/animator.hpp>
#include <engine/engine.hpp>
#include <engine/physics.hpp>

#include <algorithm>
#include <string>

namespace content::enemies {

using namespace engine;

namespace {

// The colours serve beyond the body itself: `glow` also tints the hit sparks and the death ring,
// and `body` the shards. `scale` is for size 1 and is multiplied by the enemy's size.
struct Look {
    Color body;
    Color glow;
    MeshRef mesh;
    Vec3 scale;
};

// Names are compared exactly, odd spellings included. A name that matches none of them gets the
// small green look without any error, so a new kind needs its own line here to be told apart.
Look lookOf(const std::string& name) {
    if (name == "redEnemy") return {palette::red, palette::red, meshes::cube(), {0.78f, 0.78f, 0.5f}};
    if (name == "purpbleEnemy") return {palette::purple, palette::purple, meshes::cube(), {0.82f, 0.82f, 0.55f}};
    if (name == "blueEnemy") return {Color::rgb(0x3b6cff), Color::rgb(0x5d8bff), meshes::cube(), {0.86f, 0.86f, 0.6f}};
    if (name == "shiledEnemy") return {Color::rgb(0x26b38f), palette::cyan, meshes::cube(), {0.74f, 0.74f, 0.5f}};
    if (name == "levelTwoShildedEnamy")
        return {Color::rgb(0xe0a21b), palette::cyan, meshes::cube(), {0.8f, 0.8f, 0.55f}};
    return {Color::rgb(0x55d66b), palette::green, meshes::cube(), {0.72f, 0.72f, 0.45f}};
}

// With high contrast the kinds are told apart by more than their colour: a
// row of white dots along the body's top edge, one for each point the kind
// starts with.
void addKindMarks(Engine& e, SceneObject& root, int dots) {
    auto& marks = e.createObject("kindMarks", &root);
    const MaterialRef white = flatMaterial(palette::white);
    for (int i = 0; i < dots; ++i) {
        // Centres the row on the body: three dots stand at -0.16, 0 and 0.16, two at -0.08 and
        // 0.08. A count of zero makes no dots.
        const float x = (static_cast<float>(i) - static_cast<float>(dots - 1) * 0.5f) * 0.16f;
        worldObject(e, "dot", meshes::sphere(), white, {x, 0.28f, -0.32f}, {0.1f, 0.1f, 0.1f}, &marks);
    }
}

// The ordinary enemy model: a body on a physics body with a trigger volume,
// its points on a label in front, an attack glow under it, and a shield.
SceneObject& buildEnemy(Engine& e, const std::string& name, int health, int shield, bool goldActive, const Look& look,
                        float size) {
    auto& root = e.createObject(name);
    root.setTag(tags::enamy);

    auto& body = worldObject(e, "body", look.mesh, glowMaterial(look.body, look.glow, 0.25f), {0, 0, 0},
                             look.scale * size, &root);
    // It pops into the field.
    Vec3 full = look.scale * size;
    // The pop scales the body child, not the root, so the collider, the labels and the shield have
    // their full size from the start. OutBack runs a little past full size before it settles.
    body.add<Animator>(std::make_shared<AnimatorDef>(AnimatorDef{
        .states = {
            {"appear", {.length = 0.25f, .tweens = {Tween::scale("", full * 0.2f, full, 0, 0.25f, Ease::OutBack)}}}}}));

    auto& attack = worldObject(e, "attackEffect", meshes::disc(), flatMaterial(Color{1, 0.2f, 0.25f, 0.55f}, true),
                               {0, -0.35f * size, 0.2f}, {1.3f * size, 0.45f * size, 1}, &root);

    auto& rb = root.add<RigidBody>();
    rb.mass = 1.0f;
    // Without gravity the enemy does not sink, and the damping below lets any push die away
    // instead of carrying it off.
    rb.gravityScale = 0.0f;
    rb.linearDamping = 3.0f;
    rb.freezeRotation = true;
    auto& col = root.add<BoxCollider>();
    // The same box for every kind of a given size, whatever its look: the bodies are 0.72 to 0.86
    // wide, the box 0.8.
    col.size = {0.8f * size, 0.8f * size, 1};
    col.isTrigger = true;

    auto& enemy = root.add<Enamy>();
    enemy.health = health;
    enemy.goldActive = goldActive;
    // These are templates, not objects: nothing of them is in the scene until one is instantiated.
    // Their colours and sizes are fixed here, when the enemy is built.
    enemy.gold = effects::goldDrop();
    enemy.slacedEffect = effects::hitSparks(look.glow);
    enemy.slashEffect = effects::slash();
    enemy.deadEffect = effects::shockRing(look.glow, 2.2f * size);
    enemy.deadEffect2 = effects::shards(look.body, 7);
    enemy.attackEffect = &attack;
    enemy.slashPositoin = &root;
    enemy.rigi = &rb;
    enemy.enamyCol = &col;
    enemy.healthText = &worldLabel(e, root, "healthText", std::to_string(health), 0.08f, {0, 0, -0.45f});
    enemy.healthText->object().setLocalScale({5.5f * size, 5.5f * size, 5.5f * size});

    enemy.shiledEnamy = shield > 0;
    // Without a shield the 100 is not counted as points, because shiledEnamy is false then and the
    // sum for HitFlash below leaves it out.
    enemy.ShildHealth = shield > 0 ? shield : 100;
    auto& shieldObj = worldObject(e, "shiled", meshes::sphere(), flatMaterial(Color{0.3f, 0.85f, 1.0f, 0.33f}, true),
                                  {0, 0, -0.1f}, {1.25f * size, 1.25f * size, 0.6f * size}, &root);
    enemy.shiled = &shieldObj;
    enemy.ShildDeadEffect = effects::shards(palette::cyan, 9);
    enemy.ShildSlacedEffect = effects::hitSparks(palette::cyan);
    enemy.ShiledHealthText =
        &worldLabel(e, root, "ShiledHealthText", std::to_string(shield), 0.08f, {0, 0, -0.75f}, palette::cyan);
    enemy.ShiledHealthText->object().setLocalScale({5.5f * size, 5.5f * size, 5.5f * size});
    // The shield and its label are made for every enemy and just hidden when there is none, so the
    // component's pointers to them are set in either case.
    if (shield <= 0) {
        shieldObj.setActive(false);
        enemy.ShiledHealthText->object().setActive(false);
    }
    auto& flash = root.add<HitFlash>();
    // Shield and health are added up, so a blow that the shield takes changes the total too: 3
    // health behind a shield of 50 reads 53. Once shiledEnamy is false, whatever is left in
    // ShildHealth drops out.
    flash.points = [&enemy] { return enemy.health + (enemy.shiledEnamy ? enemy.ShildHealth : 0); };
    flash.bodies = {body.get<MeshRenderer>()};
    root.add<EnemySounds>().dead = [&enemy] { return enemy.health <= 0; };
    return root;
}

}  // namespace

Template ordinary(const Kind& kind) {
    return Template(kind.name, [kind](Engine& e) -> SceneObject& {
        SceneObject& root =
            buildEnemy(e, kind.name, kind.health, kind.shield, kind.goldActive, lookOf(kind.name), 1.0f);
        // The setting is read each time an enemy is built, so switching it changes the enemies
        // that come later, not those already on the field.
        if (display::read(e).highContrast) addKindMarks(e, root, kind.health);
        return root;
    });
}

namespace {

// Three bomb styles: a small quick fuse, a mid one, a big one that hits hard.
struct BombStyle {
    const char* name;
    int health;
    float damage;
    // Scale of the shell, from which the rest follows: 0.78 gives a trigger radius of 0.39 and a
    // blast of 2.34. Damage is set apart from it.
    float size;
    Color shell;
};
// Styles count from 1, and a number outside the range takes the nearest end: 0 gives the first, 7
// the third. The table is static, so the returned reference stays valid.
const BombStyle& bombStyle(int style) {
    static const BombStyle styles[] = {{"bombStilOne", 2, 8, 0.55f, Color::rgb(0x30323f)},
                                       {"bombStilTwo", 3, 10, 0.65f, Color::rgb(0x3d2a2a)},
                                       {"bombStilThree", 5, 14, 0.78f, Color::rgb(0x2a3a2e)}};
    return styles[std::clamp(style, 1, 3) - 1];
}

}  // namespace

// Reads the same row as the template, so a caller's figure agrees with the bomb that is built:
// style 2 has 3 points.
int bombHealth(int style) { return bombStyle(style).health; }

Template bomb(int style) {
    const BombStyle& st = bombStyle(style);
    // Capturing `st` by value copies the whole row, although `st` itself is a reference.
    return Template(st.name, [st](Engine& e) -> SceneObject& {
        auto& root = e.createObject(st.name);
        root.setTag(tags::enamy);
        auto& shell = worldObject(e, "shell", meshes::sphere(), glowMaterial(st.shell, palette::orange, 0.15f), {},
                                  {st.size, st.size, st.size}, &root);
        auto& fuse = worldObject(e, "fuse", meshes::sphere(), flatMaterial(palette::orange),
                                 {0.18f * st.size, 0.55f * st.size, -0.1f}, {0.16f, 0.16f, 0.16f}, &root);
        // The second tween ends at the size the first one starts from, so the loop repeats without
        // a jump.
        fuse.add<Animator>(std::make_shared<AnimatorDef>(AnimatorDef{
            .states = {{"spark",
                        {.length = 0.3f,
                         .loop = true,
                         .tweens = {Tween::scale("", {0.1f, 0.1f, 0.1f}, {0.22f, 0.22f, 0.22f}, 0, 0.15f),
                                    Tween::scale("", {0.22f, 0.22f, 0.22f}, {0.1f, 0.1f, 0.1f}, 0.15f, 0.15f)}}}}}));
        auto& rb = root.add<RigidBody>();
        rb.gravityScale = 0;
        rb.linearDamping = 3;
        rb.freezeRotation = true;
        auto& col = root.add<CircleCollider>();
        col.radius = 0.5f * st.size;
        col.isTrigger = true;
        auto& bomb = root.add<enamyBomb>();
        bomb.health = st.health;
        bomb.demage = st.damage;
        bomb.rigi = &rb;
        bomb.gold = effects::goldDrop();
        // This size is also the reach of the explosion's shove, so a bigger bomb pushes from
        // farther away: 1.65, 1.95 and 2.34 for the three styles.
        bomb.deadEffect = effects::explosion(palette::orange, 3.0f * st.size);
        bomb.slacedEffect = effects::hitSparks(palette::orange);
        bomb.healthText = &worldLabel(e, root, "healthText", std::to_string(st.health), 0.08f, {0, 0, -0.6f});
        bomb.healthText->object().setLocalScale({5, 5, 5});
        auto& flash = root.add<HitFlash>();
        flash.points = [&bomb] { return bomb.health; };
        flash.bodies = {shell.get<MeshRenderer>()};
        return root;
    });
}

namespace {

// The lambda keeps the `name` pointer, not the text, so callers have to pass a string that lasts
// as long as the template, such as a literal.
Template bossBullet(const char* name, Color color, float size, float speed) {
    return Template(name, [name, color, size, speed](Engine& e) -> SceneObject& {
        auto& root = e.createObject(name);
        worldObject(e, "orb", meshes::sphere(), glowMaterial(color, color, 0.9f), {}, {size, size, size}, &root);
        auto& flash = worldObject(e, "attackEffect", meshes::disc(), flatMaterial(Color{1, 0.4f, 0.3f, 0.7f}, true),
                                  {0, 0, -0.3f}, {size * 3, size * 3, 1}, &root);
        flash.setActive(false);
        auto& rb = root.add<RigidBody>();
        rb.gravityScale = 0;
        rb.freezeRotation = true;
        auto& col = root.add<CircleCollider>();
        col.radius = size * 0.5f;
        col.isTrigger = true;
        auto& b = root.add<bullet>();
        b.speed = speed;
        b.attackEffect = &flash;
        root.add<destroyInTime>().destroyTime = 30.0f;  // one that never lands does not stay for ever
        return root;
    });
}

}  // namespace

// Every number but 1 gives 3000, including 0, the boss without a shield. There the value is stored
// but not counted, since its shiledEnamy is false.
int bossShield(int which) { return which == 1 ? 1500 : 3000; }

Template boss(int which) {
    static const char* names[] = {"BossOne", "BossShilded", "BossShildedLevelTwo"};
    // A number out of range becomes the first boss, not the nearest one as with the bombs: boss(7)
    // builds BossOne.
    const int kind = which < 0 || which > 2 ? 0 : which;
    const char* name = names[kind];
    return Template(name, [name, kind](Engine& e) -> SceneObject& {
        const Color hull = kind == 0 ? Color::rgb(0x8a1f3d) : kind == 1 ? Color::rgb(0x5b2a86) : Color::rgb(0x1f4f8a);
        auto& root = e.createObject(name);
        root.setTag(tags::enamy);
        auto& body = worldObject(e, "hull", meshes::cube(), glowMaterial(hull, palette::red, 0.3f), {},
                                 {2.8f, 1.6f, 0.8f}, &root);
        worldObject(e, "eye", meshes::sphere(), glowMaterial(palette::white, palette::red, 1.0f), {0, 0.15f, -0.45f},
                    {0.5f, 0.5f, 0.3f}, &root);
        auto& rb = root.add<RigidBody>();
        rb.gravityScale = 0;
        rb.mass = 20;
        rb.linearDamping = 5;
        rb.freezeRotation = true;
        auto& col = root.add<BoxCollider>();
        col.size = {2.8f, 1.6f, 1};
        col.isTrigger = true;

        auto& boss = root.add<EnemyBoss>();
        boss.goldActive = true;
        boss.gold = effects::goldDrop();
        boss.slacedEffect = effects::hitSparks(palette::red);
        boss.slashEffect = effects::slash();
        boss.slashPositoin = &root;
        boss.deadEffect = effects::explosion(palette::orange, 4.0f);
        boss.deadEffect2 = effects::shards(hull, 14);
        boss.bullet = bossBullet("bullet", palette::red, 0.28f, 0.2f);
        boss.bullet2 = bossBullet("bullet2", palette::purple, 0.4f, 0.16f);
        // The muzzles stand at x = -1, 0 and 1, and at -0.9 they lie just below the hull, whose
        // lower edge is at -0.8.
        for (int m = 0; m < 3; ++m) {
            auto& muzzle = e.createObject("muzzle" + std::to_string(m), &root);
            muzzle.setLocalPosition({-1.0f + 1.0f * static_cast<float>(m), -0.9f, -0.2f});
            boss.spawnPoint.push_back(&muzzle);
        }
        // The text is a fixed string because the boss's health is not set here but left at the
        // value EnemyBoss starts with; a change to that value has to be repeated here.
        boss.healthText = &worldLabel(e, root, "healthText", "10000", 0.08f, {0, -0.2f, -0.6f});
        boss.healthText->object().setLocalScale({6, 6, 6});
        boss.shiledEnamy = kind > 0;
        // Has to be set before the shield's label is made, which takes its text from this field.
        boss.ShildHealth = bossShield(kind);
        // The shield is a drawn part with no collider of its own, so the area that can be hit
        // stays the hull's 2.8 by 1.6 with or without it.
        auto& shield = worldObject(e, "shiled", meshes::sphere(), flatMaterial(Color{0.3f, 0.85f, 1.0f, 0.3f}, true),
                                   {0, 0, -0.2f}, {3.6f, 2.4f, 0.9f}, &root);
        boss.shiled = &shield;
        boss.ShildDeadEffect = effects::shards(palette::cyan, 14);
        boss.ShildSlacedEffect = effects::hitSparks(palette::cyan);
        boss.ShiledHealthText = &worldLabel(e, root, "ShiledHealthText", std::to_string(boss.ShildHealth), 0.08f,
                                            {0, 0.35f, -0.9f}, palette::cyan);
        boss.ShiledHealthText->object().setLocalScale({6, 6, 6});
        if (kind == 0) {
            shield.setActive(false);
            boss.ShiledHealthText->object().setActive(false);
        }
        // A blow to a boss is felt: the picture jolts.
        auto& flash = root.add<HitFlash>();
        flash.points = [&boss] { return boss.health + (boss.shiledEnamy ? boss.ShildHealth : 0); };
        flash.bodies = {body.get<MeshRenderer>()};
        flash.jolt = 0.55f;
        return root;
    });
}

// Three triggers lie inside one another: the field (1.5 by 3.2), the block (1.1 by 2.8) and the
// core (0.9 by 2.4). Something coming from outside thus meets them in that order, and a change to
// one size must keep the nesting. There is no RigidBody here, unlike on the other targets.
Template lifeAreaBlock() {
    return Template("lifeArea", [](Engine& e) -> SceneObject& {
        // The block, its healing field (tagged "lifeArea") around it, and a core
        // that reports the blade's entries: a pass through both hits twice.
        auto& root = e.createObject("lifeArea");
        root.setTag(tags::enamy);
        auto& crystal =
            worldObject(e, "crystal", meshes::cube(), glowMaterial(Color::rgb(0x1f8f5a), palette::green, 0.5f), {},
                        {0.9f, 2.6f, 0.5f}, &root);
        auto& col = root.add<BoxCollider>();
        col.size = {1.1f, 2.8f, 1};
        col.isTrigger = true;

        auto& heal = e.createObject("field", &root);
        heal.setTag(tags::lifeArea);
        auto& healCol = heal.add<BoxCollider>();
        healCol.size = {1.5f, 3.2f, 1};
        healCol.isTrigger = true;
        auto& glow = worldObject(e, "glow", meshes::quad(), flatMaterial(Color{0.3f, 1, 0.55f, 0.16f}, true),
                                 {0, 0, 0.3f}, {1.5f, 3.2f, 1}, &heal);
        (void)glow;
        // The breathing scales the glow child alone. The field's collider sits on the parent and
        // keeps its size, with the glow swinging 0.1 to either side of it.
        heal.add<Animator>(std::make_shared<AnimatorDef>(AnimatorDef{
            .states = {
                {"breathe",
                 {.length = 1.6f,
                  .loop = true,
                  .tweens = {Tween::scale("glow", {1.4f, 3.1f, 1}, {1.6f, 3.3f, 1}, 0, 0.8f, Ease::InOutQuad),
                             Tween::scale("glow", {1.6f, 3.3f, 1}, {1.4f, 3.1f, 1}, 0.8f, 0.8f, Ease::InOutQuad)}}}}}));

        auto& core = e.createObject("boxone", &root);
        auto& coreCol = core.add<BoxCollider>();
        coreCol.size = {0.9f, 2.4f, 1};
        coreCol.isTrigger = true;

        auto& block = root.add<destrotControl>();
        block.destroyedOBJ = &root;
        block.boxone = &core;
        block.healthText = &worldLabel(e, root, "healthText", "100", 0.08f, {0, 0, -0.5f});
        block.healthText->object().setLocalScale({5, 5, 5});
        block.deadEffect = effects::shockRing(palette::green, 3.0f);
        block.deadEffect2 = effects::shards(palette::green, 10);
        block.gold = effects::goldDrop();
        block.slacedEffect = effects::hitSparks(palette::green);
        // The core reports to the block's component, so it is wired after that component has been
        // added and filled in.
        core.add<lifeAreaControl>().ds = &block;
        auto& flash = root.add<HitFlash>();
        flash.points = [&block] { return block.healt; };
        flash.bodies = {crystal.get<MeshRenderer>()};
        return root;
    });
}

Template bonusStar() {
    return Template("star", [](Engine& e) -> SceneObject& {
        auto& root = e.createObject("star");
        auto& s = worldObject(e, "shape", shapes::star(5), glowMaterial(palette::gold, palette::gold, 0.8f), {0, 0, 0},
                              {0.8f, 0.8f, 0.3f}, &root);
        // The spin is on the drawn child, so it goes on although the root's body has its rotation
        // frozen.
        s.add<Spin>().degreesPerSecond = 90;
        // Solid until it passes the bullet line: the hero bounces off it up there.
        auto& rb = root.add<RigidBody>();
        rb.gravityScale = 0;
        rb.mass = 50;
        rb.linearDamping = 5;
        rb.freezeRotation = true;
        root.add<CircleCollider>().radius = 0.38f;
        // The type's name is spelled with a dotless i, unlike the header's file name, so a search
        // or an edit with a plain i will not match it.
        auto& star = root.add<fıceXgold>();
        star.health = 5;
        star.slacedEffect = effects::hitSparks(palette::gold);
        star.deadthEffect = effects::shockRing(palette::gold, 3.5f);
        return root;
    });
}

}  // namespace content::enemies
