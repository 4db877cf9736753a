/*
 * Builds the game's short-lived effects as templates: each public function returns a Template
 * whose lambda keeps copies of the arguments and makes a fresh root object with its parts on every
 * run. A destroyInTime on the root sets how long the whole effect lasts. Where the motion is
 * fixed, one clip moves the parts and finds them by name, so a child's name and its tweens have to
 * match. The gold that flies to the counter is driven by components instead, which are given their
 * target while the effect is being built.
 */
#include "effects.hpp"

#include "kit.hpp"
#include "layout.hpp"

#include "common/tags.hpp"
#include "enemies/coins.hpp"
#include "fx/CoinSpray.hpp"
#include "fx/Spin.hpp"
#include "player/destroyInTime.hpp"
#include "player/expolosion.hpp"
#include "player/gravity.hpp"

#include <engine/animator.hpp>
#include <engine/det_math.hpp>
#include <engine/engine.hpp>
#include <engine/physics.hpp>

#include <cmath>

namespace content::effects {

using namespace engine;

namespace {

// An animator that plays one clip as soon as it starts.
Animator& playOnce(SceneObject& o, AnimationClip clip) {
    // Made anew for each call, so two effects on screen do not share a definition. The clip is
    // moved in: a caller has to add its last tween before calling this.
    auto def = std::make_shared<AnimatorDef>();
    def->states.push_back({"play", std::move(clip)});
    return o.add<Animator>(def);
}

}  // namespace

// The sparks stand 60 degrees apart, turned by 0.3 radians, so spark 1 leaves at about 77 degrees.
// The root's 0.45 s outlast the 0.4 s clip; a longer clip needs a longer destroyTime as well, or
// it is cut short.
Template hitSparks(Color color) {
    return Template("hitSparks", [color](Engine& e) -> SceneObject& {
        auto& root = e.createObject("hitSparks");
        root.add<destroyInTime>().destroyTime = 0.45f;
        AnimationClip clip{.length = 0.4f};
        auto mat = flatMaterial(color, true);
        constexpr int kSparks = 6;
        for (int i = 0; i < kSparks; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / kSparks + 0.3f;
            Vec3 dir{engine::det::cos(a), engine::det::sin(a), 0};
            std::string name = "spark" + std::to_string(i);
            auto& s = worldObject(e, name, meshes::quad(), mat, {0, 0, -0.9f}, {0.12f, 0.12f, 1}, &root);
            // The extra 45 degrees point a corner of the square, not a side, along the line of
            // flight.
            s.setLocalRotation(Quat::euler(0, 0, a * kRadToDeg + 45));
            // The depth is added again to the end point because dir has no z; without it the spark
            // would drift back from -0.9 to 0.
            clip.tweens.push_back(
                Tween::position(name, {0, 0, -0.9f}, dir * 0.75f + Vec3{0, 0, -0.9f}, 0, 0.35f, Ease::OutQuad));
            clip.tweens.push_back(Tween::scale(name, {0.16f, 0.16f, 1}, {0.02f, 0.02f, 1}, 0, 0.4f));
            clip.tweens.push_back(Tween::color(name, color, Color{color.r, color.g, color.b, 0}, 0.1f, 0.3f));
        }
        playOnce(root, std::move(clip));
        return root;
    });
}

// The clip changes the stroke's scale and colour but not its rotation, so it stretches along its
// own tilted length while it thins. Full length comes at 0.2 s and the fade ends at 0.25 s, before
// the root's 0.3 s are over.
Template slash() {
    return Template("slash", [](Engine& e) -> SceneObject& {
        auto& root = e.createObject("slash");
        root.add<destroyInTime>().destroyTime = 0.3f;
        auto& stroke = worldObject(e, "stroke", meshes::quad(), flatMaterial(palette::white, true), {0, 0, -1.0f},
                                   {1.3f, 0.07f, 1}, &root);
        stroke.setLocalRotation(Quat::euler(0, 0, 35));
        AnimationClip clip{.length = 0.25f};
        clip.tweens.push_back(Tween::scale("stroke", {0.2f, 0.1f, 1}, {1.5f, 0.03f, 1}, 0, 0.2f, Ease::OutQuad));
        clip.tweens.push_back(Tween::color("stroke", palette::white, Color{1, 1, 1, 0}, 0.05f, 0.2f));
        playOnce(root, std::move(clip));
        return root;
    });
}

// `size` is the scale the disc ends at. The fade starts from 0.8 alpha whatever alpha `color` has,
// and runs beside the growth, so the ring is gone just as it is widest.
Template shockRing(Color color, float size) {
    return Template("shockRing", [color, size](Engine& e) -> SceneObject& {
        auto& root = e.createObject("shockRing");
        root.add<destroyInTime>().destroyTime = 0.6f;
        worldObject(e, "ring", meshes::disc(), flatMaterial(color, true), {0, 0, -0.8f}, {0.2f, 0.2f, 1}, &root);
        AnimationClip clip{.length = 0.5f};
        clip.tweens.push_back(Tween::scale("ring", {0.2f, 0.2f, 1}, {size, size, 1}, 0, 0.45f, Ease::OutQuad));
        clip.tweens.push_back(Tween::color("ring", Color{color.r, color.g, color.b, 0.8f},
                                           Color{color.r, color.g, color.b, 0}, 0, 0.45f));
        playOnce(root, std::move(clip));
        return root;
    });
}

// `size` sets both the look and the reach of the shove. A size of 2 gives a flash that grows to
// 2.6 and is gone at 0.3 s, while the fire swells to 2 by 0.4 s and has faded into grey by 0.65 s.
Template explosion(Color color, float size) {
    return Template("explosion", [color, size](Engine& e) -> SceneObject& {
        auto& root = e.createObject("explosion");
        root.add<destroyInTime>().destroyTime = 0.8f;
        // A shove for the bodies around, in the first few frames of the blast.
        auto& shove = e.createObject("shove", &root);
        // The shove is a child with its own timer, so it ends after 0.1 s while the picture plays
        // on under the root's 0.8 s.
        shove.add<destroyInTime>().destroyTime = 0.1f;
        auto& push = shove.add<expolosion>();
        push.bomb = &root;
        push.power = 1.5f;
        push.radius = size;
        push.upforce = 0.3f;
        push.time = 0.04f;
        worldObject(e, "flash", meshes::disc(), flatMaterial(Color{1, 0.95f, 0.7f, 0.9f}, true), {0, 0, -1.2f},
                    {0.2f, 0.2f, 1}, &root);
        worldObject(e, "fire", meshes::sphere(), flatMaterial(Color{color.r, color.g, color.b, 0.8f}, true),
                    {0, 0, -1.0f}, {0.2f, 0.2f, 0.2f}, &root);
        AnimationClip clip{.length = 0.7f};
        clip.tweens.push_back(
            Tween::scale("flash", {0.3f, 0.3f, 1}, {size * 1.3f, size * 1.3f, 1}, 0, 0.25f, Ease::OutQuad));
        clip.tweens.push_back(Tween::color("flash", Color{1, 0.95f, 0.7f, 0.9f}, Color{1, 0.95f, 0.7f, 0}, 0, 0.3f));
        clip.tweens.push_back(
            Tween::scale("fire", {0.3f, 0.3f, 0.3f}, {size, size, size * 0.5f}, 0, 0.4f, Ease::OutQuad));
        clip.tweens.push_back(
            Tween::color("fire", Color{color.r, color.g, color.b, 0.85f}, Color{0.2f, 0.2f, 0.25f, 0}, 0.15f, 0.5f));
        playOnce(root, std::move(clip));
        return root;
    });
}

// No shard is a physics body; the clip carries them all the way. With a `count` of zero or less
// the loop is not entered, so nothing is divided by it.
Template shards(Color color, int count) {
    return Template("shards", [color, count](Engine& e) -> SceneObject& {
        auto& root = e.createObject("shards");
        root.add<destroyInTime>().destroyTime = 1.1f;
        auto mat = glowMaterial(color, color, 0.6f);
        AnimationClip clip{.length = 1.0f};
        for (int i = 0; i < count; ++i) {
            // Even angles and sizes: effects never draw from the game's random source.
            float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            float r = 0.35f + 0.25f * static_cast<float>(i % 3);
            std::string name = "shard" + std::to_string(i);
            Vec3 from{0, 0, -0.5f};
            // Taking 0.9 from y lowers every end point alike, which makes the burst sag as if it
            // fell. The reach r goes 0.35, 0.6, 0.85 in turn; with 0.6, a shard going straight up
            // would end at 1.32 - 0.9 = 0.42.
            Vec3 to{engine::det::cos(a) * r * 2.2f, engine::det::sin(a) * r * 2.2f - 0.9f, -0.5f};
            auto& s = worldObject(e, name, meshes::cube(), mat, from, {0.14f, 0.14f, 0.14f}, &root);
            s.add<Spin>().degreesPerSecond = 360.0f + 90.0f * static_cast<float>(i);
            clip.tweens.push_back(Tween::position(name, from, to, 0, 0.9f, Ease::OutQuad));
            clip.tweens.push_back(Tween::scale(name, {0.16f, 0.16f, 0.16f}, {0.01f, 0.01f, 0.01f}, 0.3f, 0.7f));
        }
        playOnce(root, std::move(clip));
        return root;
    });
}

Template goldDrop() {
    return Template("gold", [](Engine& e) -> SceneObject& {
        auto& root = e.createObject("gold");
        root.setTag(tags::coin);
        auto& coin = worldObject(e, "coin", meshes::cylinder(), glowMaterial(palette::gold, palette::gold, 0.35f),
                                 {0, 0, 0}, {0.28f, 0.05f, 0.28f}, &root);
        // The cylinder is thin along y, and a quarter turn about x brings its round face to the
        // viewer. The coins further down are turned the same way.
        coin.setLocalRotation(Quat::euler(90, 0, 0));
        auto& body = root.add<RigidBody>();
        body.mass = 0.2f;
        body.gravityScale = 1.0f;
        body.freezeRotation = true;
        auto& col = root.add<CircleCollider>();
        col.radius = 0.15f;
        col.isTrigger = true;
        // The flight starts from a marker that rides along with the drop, so the
        // coin flies from where it is to the collector, faster as it goes.
        auto& marker = e.createObject("startMarker", &root);
        auto& g = root.add<gravity>();
        g.rb = &body;
        g.startMarker = &marker;
        // Looked up once, while the drop is being made, so the collector has to be in the scene by
        // then.
        g.coinTarget = e.findByName("coinCollector");
        g.speed = 4.0f;
        g.upPremision = true;
        root.add<destroyInTime>().destroyTime = 4.0f;
        return root;
    });
}

// Coins leave at 45 degree steps for a circle of radius 1.6 raised by 0.4, so coin 2, going
// straight up, ends at y = 2. They arrive at 0.5 s, and shrink from 0.6 s until the clip ends.
Template coinBurst() {
    return Template("coinBurst", [](Engine& e) -> SceneObject& {
        auto& root = e.createObject("coinBurst");
        root.add<destroyInTime>().destroyTime = 1.2f;
        auto mat = glowMaterial(palette::gold, palette::gold, 0.5f);
        AnimationClip clip{.length = 1.0f};
        for (int i = 0; i < 8; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / 8.0f;
            std::string name = "coin" + std::to_string(i);
            auto& c = worldObject(e, name, meshes::cylinder(), mat, {0, 0, -3}, {0.3f, 0.05f, 0.3f}, &root);
            c.setLocalRotation(Quat::euler(90, 0, 0));
            c.add<Spin>().degreesPerSecond = 400;
            Vec3 to{engine::det::cos(a) * 1.6f, engine::det::sin(a) * 1.6f + 0.4f, -3};
            clip.tweens.push_back(Tween::position(name, {0, 0, -3}, to, 0, 0.5f, Ease::OutBack));
            clip.tweens.push_back(Tween::scale(name, {0.3f, 0.05f, 0.3f}, {0.01f, 0.01f, 0.01f}, 0.6f, 0.4f));
        }
        playOnce(root, std::move(clip));
        // A few of them go on into the total.
        auto& spray = root.add<CoinSpray>();
        spray.stagger = 0.08f;
        for (int i = 0; i < 4; ++i) {
            // Built almost too small to see until the spray uses them. Their names must differ
            // from the burst's coin0 to coin7, which the clip's tweens address by name.
            auto& c = worldObject(e, "sprayCoin" + std::to_string(i), meshes::cylinder(), mat, {0, 0, -3},
                                  {0.01f, 0.05f, 0.01f}, &root);
            c.setLocalRotation(Quat::euler(90, 0, 0));
            spray.coins.push_back(&c);
        }
        return root;
    });
}

// There is no clip here; the two components do the moving. `coins` gets a marker, a target and a
// speed but no list of coins, while CoinSpray gets a pointer to each of its twelve, all children
// of the same root.
Template collectFlight() {
    return Template("collectFlight", [](Engine& e) -> SceneObject& {
        auto& root = e.createObject("collectFlight");
        root.add<destroyInTime>().destroyTime = 1.6f;
        auto& marker = e.createObject("startMarker", &root);
        auto mat = glowMaterial(palette::gold, palette::gold, 0.5f);
        for (int i = 0; i < 5; ++i) {
            auto& c =
                worldObject(e, "coin" + std::to_string(i), meshes::cylinder(), mat,
                            {0.12f * static_cast<float>(i), 0.1f * static_cast<float>(i), -2}, {0.3f, 0.05f, 0.3f});
            c.setLocalRotation(Quat::euler(90, 0, 0));
            c.setTag(tags::coin);
            c.setParent(&root, false);
        }
        auto& flight = root.add<coins>();
        flight.startMarker = &marker;
        flight.coinTarget = e.findByName("coinCollector");
        flight.speed = 9.0f;
        // The gold does not just leave: a fan of coins flies into the total.
        auto& spray = root.add<CoinSpray>();
        for (int i = 0; i < 12; ++i) {
            auto& c = worldObject(e, "sprayCoin" + std::to_string(i), meshes::cylinder(), mat, {0, 0, 0},
                                  {0.01f, 0.05f, 0.01f}, &root);
            c.setLocalRotation(Quat::euler(90, 0, 0));
            spray.coins.push_back(&c);
        }
        return root;
    });
}

}  // namespace content::effects
