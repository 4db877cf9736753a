/*
 * Paints the night backdrop and sets up the objects a scene starts with. The sky and cloud pixels
 * come from fixed hashes, so they are the same on every run, and function statics keep the
 * textures for the life of the program. makeSkyTextures fills those caches early; addSky then
 * finds the same textures through skyTexture and cloudTexture. addSceneBasics builds sound, camera
 * and sky in one call, while addSaucers is a separate step that hands two saucer templates to a
 * spawner. Depth is set by z: sky at 12, clouds from 11 to 10, saucers at 6.
 */
#include "scenery.hpp"

#include "kit.hpp"
#include "layout.hpp"
#include "sounds.hpp"

#include "fx/CameraJolt.hpp"
#include "fx/FieldCamera.hpp"

#include "economy/inventory.hpp"
#include "level/ufoSpawner.hpp"
#include "menus/AudioManager.hpp"
#include "menus/LocalisationLoader.hpp"

#include "menus/cloud.hpp"
#include "player/destroyInTime.hpp"

#include <engine/animator.hpp>
#include <engine/audio.hpp>
#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/renderer.hpp>

#include <cmath>
#include <map>

namespace content {

using namespace engine;

TextureRef skyTexture() {
    static TextureRef tex = [] {
        constexpr int W = 256, H = 512;
        std::vector<std::uint8_t> px(W * H * 4);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Dividing by H - 1 makes the last row reach t = 1 exactly, so the gradient ends
                // on its second colour.
                float t = static_cast<float>(y) / (H - 1);
                Color c = lerp(Color::rgb(0x0b0f24), Color::rgb(0x27306b), t);
                // A sprinkle of stars from a fixed hash, not the game's random source.
                unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
                h = (h ^ (h >> 13)) * 0x5bd1e995u;
                // The low 12 bits pick the stars: 5 values in 4096, or about 160 of the 131072
                // pixels. Bit 12, which the test does not use, picks a dim star (0.35) or a bright
                // one (0.85).
                if ((h & 4095u) < 5u) c = lerp(c, Color{1, 1, 1, 1}, 0.35f + 0.5f * static_cast<float>((h >> 12) & 1u));
                std::size_t i = static_cast<std::size_t>((y * W + x) * 4);
                px[i] = static_cast<std::uint8_t>(c.r * 255);
                px[i + 1] = static_cast<std::uint8_t>(c.g * 255);
                px[i + 2] = static_cast<std::uint8_t>(c.b * 255);
                px[i + 3] = 255;
            }
        return Texture::fromPixels(W, H, std::move(px), Texture::Def{.repeat = true, .smooth = true});
    }();
    return tex;
}

namespace {

// Soft clouds that tile sideways: a few blurred blobs from a fixed hash.
TextureRef makeCloudTexture(int seed) {
    constexpr int W = 256, H = 64;
    std::vector<std::uint8_t> px(W * H * 4, 0);
    struct Blob {
        float x, y, r;
    };
    std::vector<Blob> blobs;
    unsigned h = 2166136261u ^ static_cast<unsigned>(seed);
    auto next = [&h] {
        h = (h ^ (h >> 15)) * 2246822519u;
        h ^= h >> 13;
        return static_cast<float>(h & 0xffff) / 65535.0f;
    };
    // Braces evaluate left to right, so each blob draws x, y and r in that order; plain call
    // arguments would not promise it. The ranges are x 0 to 256, y 24 to 40 and r 10 to 24.
    for (int i = 0; i < 9; ++i) blobs.push_back({next() * W, 24 + next() * 16, 10 + next() * 14});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float a = 0;
            // Each blob is also tried one texture width to either side, so one that crosses an
            // edge carries on at the other. With b.x = 250 and r = 20, pixel x = 4 is 10 away from
            // the copy at -6; on the blob's own row that gives d = 0.5 and adds 0.75.
            for (const Blob& b : blobs)
                for (int wrap = -1; wrap <= 1; ++wrap) {
                    float dx = static_cast<float>(x) - (b.x + static_cast<float>(wrap * W));
                    // Stretching dy flattens the blobs. The largest reaches 24 / 1.6 = 15 rows up
                    // or down, so the clouds stay within rows 9 to 55 and the top and bottom edges
                    // remain clear.
                    float dy = (static_cast<float>(y) - b.y) * 1.6f;
                    // Well outside the blob it adds nothing: skipped, which
                    // saves most of the square roots and leaves every sum as
                    // it was.
                    if (std::fabs(dx) > b.r * 1.01f || std::fabs(dy) > b.r * 1.01f) continue;
                    float d = std::sqrt(dx * dx + dy * dy) / b.r;
                    a += std::max(0.0f, 1.0f - d * d);
                }
            std::size_t i = static_cast<std::size_t>((y * W + x) * 4);
            px[i] = 200;
            px[i + 1] = 210;
            px[i + 2] = 255;
            // Overlapping blobs can sum past 1, so the sum is capped before scaling; alpha never
            // exceeds 60 of 255.
            px[i + 3] = static_cast<std::uint8_t>(std::min(1.0f, a) * 60);
        }
    return Texture::fromPixels(W, H, std::move(px), Texture::Def{.repeat = true, .smooth = true});
}

// Made once for each layer: every load of a scene with a sky asks again.
TextureRef cloudTexture(int seed) {
    static std::map<int, TextureRef> made;
    // A new seed inserts an empty reference here, which the next line fills in place.
    TextureRef& tex = made[seed];
    if (!tex) tex = makeCloudTexture(seed);
    return tex;
}

// Each number is both the hash seed and the cache key, so preloading helps only while
// makeSkyTextures and addSky use the same ones.
constexpr int kNearClouds = 1, kMidClouds = 2, kFarClouds = 3;

MeshRenderer& cloudLayer(Engine& e, const std::string& name, float y, float z, int seed) {
    auto material = Material::create({.mainTexture = cloudTexture(seed), .transparent = true, .lit = false});
    return *worldObject(e, name, meshes::quad(), material, {0, y, z}, {9.5f, 2.4f, 1}).get<MeshRenderer>();
}

}  // namespace

void makeSkyTextures() {
    skyTexture();
    for (int seed : {kNearClouds, kMidClouds, kFarClouds}) cloudTexture(seed);
}

AudioManager& addSceneBasics(Engine& e) {
    e.createObject("localisation").add<LocalisationLoader>();
    e.createObject("inventory").add<inventory>();
    auto& am = e.createObject("AudioManager").add<AudioManager>();
    // Goes before addLevelMusic, because it gives the manager the mixer whose "Music" group the
    // music source plays through.
    addGameSounds(am);
    addLevelMusic(e, am);
    e.createObject("AudioListener").add<AudioListener>();
    auto& cam = e.createObject("Main Camera");
    cam.setLocalPosition(layout::camera);
    auto& camera = cam.add<Camera>();
    camera.fieldOfView = layout::cameraFov;
    camera.background = palette::night;
    cam.add<FieldCamera>();
    cam.add<CameraJolt>();
    addSky(e);
    addFieldCurtains(e);
    return am;
}

void addSky(Engine& e) {
    worldObject(e, "sky", meshes::quad(), Material::create({.mainTexture = skyTexture(), .lit = false}), {0, 0, 12},
                {9.5f, 16.0f, 1});
    MeshRenderer& near = cloudLayer(e, "clouds", 3.6f, 10, kNearClouds);
    MeshRenderer& mid = cloudLayer(e, "cloudsMid", 0.5f, 10.5f, kMidClouds);
    MeshRenderer& far = cloudLayer(e, "cloudsFar", -3.0f, 11, kFarClouds);
    auto& c = near.object().add<cloud>();
    c.speed = 0.012f;
    c.speedTwo = -0.008f;
    c.speedTree = 0.005f;
    c.meshOne = &near;
    c.meshTwo = &mid;
    c.meshTree = &far;
    // The other two layers scroll by the cloud's own calls, from a short looping clip.
    auto def = std::make_shared<AnimatorDef>();
    // The clip restarts about 20 times a second, and both events sit at its start. They are named
    // by string, so renaming the cloud's methods means changing them here too.
    def->states = {{"scroll", {.length = 0.05f, .loop = true, .events = {{0.0f, "cloudTwo"}, {0.0f, "cloudTree"}}}}};
    near.object().add<Animator>(def);
}

void Drift::frameStep() { object().setPosition(object().position() + velocity * frameTime()); }

// Only stores the recipe: the parts are created when the template is built. The style is captured
// by value because the lambda outlives this call. Style 0 is the blue-grey saucer moving right
// along x; any other value gives the purple one moving left.
Template saucer(int style) {
    return Template("saucer", [style](Engine& e) -> SceneObject& {
        auto& root = e.createObject("saucer");
        Color hull = style == 0 ? Color::rgb(0x9aa4d6) : Color::rgb(0xc08cff);
        worldObject(e, "hull", meshes::sphere(), glowMaterial(hull, palette::cyan, 0.2f), {}, {0.9f, 0.22f, 0.5f},
                    &root);
        worldObject(e, "dome", meshes::sphere(), flatMaterial(Color{0.6f, 0.95f, 1, 0.7f}, true), {0, 0.1f, -0.05f},
                    {0.38f, 0.3f, 0.3f}, &root);
        auto& lights = worldObject(e, "lights", meshes::disc(), flatMaterial(Color{1, 0.9f, 0.4f, 0.8f}, true),
                                   {0, -0.08f, -0.3f}, {0.55f, 0.1f, 1}, &root);
        (void)lights;
        // Styles cross the sky in opposite directions.
        root.add<Drift>().velocity = {style == 0 ? 0.9f : -0.9f, 0.15f, 0};
        // In 12 seconds a saucer drifts 10.8 units across and 1.8 up.
        root.add<destroyInTime>().destroyTime = 12.0f;
        return root;
    });
}

void addSaucers(Engine& e) {
    auto& ufos = e.createObject("ufoSpawner");
    ufos.setLocalPosition({0, 3.8f, 6});
    auto& saucers = ufos.add<ufoSpawner>();
    saucers.ufo = {saucer(0), saucer(1)};
    saucers.spawnValues = {2.5f, 0, 1.5f};
    saucers.spawnLeansWait = 3.0f;
    saucers.spawnMostWait = 6.0f;
    saucers.starWait = 1;
}

}  // namespace content
