#include "game_scene.hpp"

#include "kit.hpp"
#include "layout.hpp"
#include "scenery.hpp"
#include "sounds.hpp"

#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "fx/Spin.hpp"
#include "level/ufoSpawner.hpp"
#include "menus/AudioManager.hpp"
#include "player/sahderCTRL.hpp"
#include "player/slayerMenu.hpp"

#include <engine/animator.hpp>
#include <engine/audio.hpp>
#include <engine/camera.hpp>
#include <engine/physics.hpp>

namespace content {

using namespace engine;

namespace {

AnimatorDefRef pulse(const std::string& target) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip clip{.length = 1.2f, .loop = true};
    clip.tweens = {Tween::scale(target, {0.96f, 0.96f, 1}, {1.04f, 1.04f, 1}, 0, 0.6f, Ease::InOutQuad),
                   Tween::scale(target, {1.04f, 1.04f, 1}, {0.96f, 0.96f, 1}, 0.6f, 0.6f, Ease::InOutQuad)};
    def->states = {{"pulse", clip}};
    return def;
}

}  // namespace

void buildMenuScene(Engine& e) {
    e.createObject("inventory").add<inventory>();
    auto& audio = e.createObject("AudioManager");
    AudioManager& am = audio.add<AudioManager>();
    addGameSounds(am);
    e.createObject("AudioListener").add<AudioListener>();
    auto& cam = e.createObject("Main Camera");
    cam.setLocalPosition(layout::camera);
    auto& camera = cam.add<Camera>();
    camera.fieldOfView = layout::cameraFov;
    camera.background = palette::night;
    addSky(e);

    // A box of four glowing walls with the hero bouncing inside it.
    const Color body = Color::rgb(0x1d2550);
    auto wall = [&](const char* name, const char* tag, Vec3 at, Vec3 size, Color glow) {
        auto material = glowMaterial(body, glow);
        auto& o = worldObject(e, name, meshes::cube(), material, at, size);
        o.setTag(tag);
        auto& col = o.add<BoxCollider>();
        col.restitution = 1.0f;
        col.friction = 0;
        return material;
    };
    const float t = 0.25f;
    auto left = wall("leftWall", tags::leftBlock, {-layout::wallX, -0.6f, 0}, {t, 7.4f, 0.6f}, palette::cyan);
    auto right = wall("rightWall", tags::rightBlock, {layout::wallX, -0.6f, 0}, {t, 7.4f, 0.6f}, palette::cyan);
    auto top = wall("topWall", tags::topBlock, {0, 3.0f, 0}, {2 * layout::wallX + t, t, 0.6f}, palette::purple);
    auto down = wall("bottomWall", tags::downBlock, {0, -4.2f, 0}, {2 * layout::wallX + t, t, 0.6f}, palette::gold);

    MaterialRef heroMaterial = glowMaterial(Color::rgb(0xdfe6ff), palette::cyan, 0.0f);
    auto& hero = e.createObject("menuHero");
    hero.setLocalPosition({0.4f, -0.4f, 0});
    auto& blade = worldObject(e, "blade", meshes::bladedDisc(15), heroMaterial, {}, {1.5f, 1.5f, 1}, &hero);
    blade.add<Spin>().degreesPerSecond = -300;
    auto& rb = hero.add<RigidBody>();
    rb.gravityScale = 0;
    rb.freezeRotation = true;
    auto& col = hero.add<CircleCollider>();
    col.radius = 0.7f;
    col.restitution = 1.0f;
    col.friction = 0;
    rb.addImpulse({3.1f, 2.3f, 0});
    auto& glows = hero.add<slayerMenu>();
    glows.leftBlockShader = left;
    glows.rightBlockShader = right;
    glows.topBlockShader = top;
    glows.downBlockShader = down;
    hero.add<sahderCTRL>().mat = heroMaterial;  // its glow fades in

    // Saucers wander across the sky behind the title.
    auto& ufos = e.createObject("ufoSpawner");
    ufos.setLocalPosition({0, 4.2f, 6});
    auto& spawner = ufos.add<ufoSpawner>();
    spawner.ufo = {saucer(0), saucer(1)};
    spawner.spawnValues = {2.5f, 0, 1.5f};
    spawner.spawnLeansWait = 3.0f;
    spawner.spawnMostWait = 6.0f;
    spawner.starWait = 1;

    auto& menu = uiScreen(e, "menu", 1, Color{0, 0, 0, 0});
    auto& title = uiLabel(e, "title", &menu, "BLADEFLING", 64, Anchor::Top, {520, 100}, {0, -70}, palette::white, true);
    title.shadow = Color{0, 0, 0, 0.7f};
    uiLabel(e, "subtitle", &menu, "drag, fling, slice", 26, Anchor::Top, {520, 40}, {0, -150}, palette::muted);
    auto& play = uiButton(e, "play", &menu, "PLAY", Anchor::Bottom, {300, 96}, {0, 110}, palette::gold, palette::ink, 44);
    play.addClickHandler([&am] { am.PlaySoundOne("button"); });
    play.addClickHandler([&e] { e.loadScene("Game"); });
    menu.add<Animator>(pulse("play"));
}

}  // namespace content
