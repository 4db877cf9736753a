// Draws the home-screen icons of the browser build from the game's own art:
// the hero's bladed disc, built by the same content code the scenes use, in
// its base skin, lit as the game's mesh shader lights it, on the night sky.
// Run at build time (on node, like the test programs):
//
//   icons OUT_DIR
//
// writes icon-192.png and icon-512.png (the disc filling the square) and
// icon-maskable-512.png (the disc inside the middle 80 % circle that a
// launcher's mask always keeps, the sky to the edges), apple-touch-icon.png
// (180 pixels, opaque, as iOS wants it), and theme.txt: the sky's colour as
// "#rrggbb", for the page's and the app manifest's theme and background.
#include "hero_parts.hpp"
#include "kit.hpp"

#include <engine/engine.hpp>
#include <engine/material.hpp>
#include <engine/mesh.hpp>
#include <engine/platform.hpp>
#include <engine/renderer.hpp>

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Vec3;

struct Triangle {
    Vec3 a, b, c;  // world positions
    Color color;   // lit, with the glow added, as the mesh shader gives it
};

// The game's light (the renderer's), from the camera's side of the field.
const Vec3 kLightDir = Vec3{0.35f, -0.6f, 1.0f}.normalized();

Color shade(const engine::Material& m, Vec3 normal) {
    Color c = m.color;
    if (m.lit) {
        float diffuse = std::max(0.0f, -(normal.x * kLightDir.x + normal.y * kLightDir.y + normal.z * kLightDir.z));
        float k = 0.45f + 0.65f * diffuse;
        c.r *= k, c.g *= k, c.b *= k;
    }
    float glow = m.glowAmount();
    c.r += m.glowColor.r * glow, c.g += m.glowColor.g * glow, c.b += m.glowColor.b * glow;
    return c;
}

void collect(const engine::SceneObject& object, std::vector<Triangle>& out) {
    if (const auto* renderer = object.get<engine::MeshRenderer>();
        renderer && renderer->visible && renderer->mesh && renderer->drawnMaterial()) {
        const auto& vertices = renderer->mesh->vertices();
        const auto& indices = renderer->mesh->indices();
        const engine::Material& material = *renderer->drawnMaterial();
        const engine::Quat turn = object.rotation();
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const auto& v0 = vertices[indices[i]];
            const auto& v1 = vertices[indices[i + 1]];
            const auto& v2 = vertices[indices[i + 2]];
            Vec3 n = turn.rotate(v0.normal + v1.normal + v2.normal).normalized();
            out.push_back({object.transformPoint(v0.position), object.transformPoint(v1.position),
                           object.transformPoint(v2.position), shade(material, n)});
        }
    }
    for (const auto* child : object.children()) collect(*child, out);
}

struct Image {
    int size;
    std::vector<float> rgb;  // size * size * 3
};

// The night sky with the disc's cyan glow behind it, brightest at the middle.
Image sky(int size, float glowRadius) {
    Image img{size, std::vector<float>(static_cast<std::size_t>(size) * size * 3)};
    const Color night = content::palette::night, glow = content::palette::cyan;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) / glowRadius;
            float k = 0.55f * std::exp(-2.2f * d * d);
            float* p = &img.rgb[(static_cast<std::size_t>(y) * size + x) * 3];
            p[0] = night.r + glow.r * k, p[1] = night.g + glow.g * k, p[2] = night.b + glow.b * k;
        }
    return img;
}

// The disc drawn over `img`, its tips `radius` (a share of the side) from the
// middle, nearest surface first (the camera looks along +z).
void draw(Image& img, const std::vector<Triangle>& tris, float worldRadius, float radius) {
    const int n = img.size;
    std::vector<float> depth(static_cast<std::size_t>(n) * n, std::numeric_limits<float>::max());
    const float scale = radius * n / worldRadius;
    auto px = [&](Vec3 p) { return engine::Vec2{n * 0.5f + p.x * scale, n * 0.5f - p.y * scale}; };
    for (const Triangle& t : tris) {
        engine::Vec2 a = px(t.a), b = px(t.b), c = px(t.c);
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-9f) continue;
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float sx = x + 0.5f, sy = y + 0.5f;
                float w0 = ((b.x - sx) * (c.y - sy) - (b.y - sy) * (c.x - sx)) / area;
                float w1 = ((c.x - sx) * (a.y - sy) - (c.y - sy) * (a.x - sx)) / area;
                float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                float z = w0 * t.a.z + w1 * t.b.z + w2 * t.c.z;
                std::size_t at = static_cast<std::size_t>(y) * n + x;
                if (z >= depth[at]) continue;
                depth[at] = z;
                float* p = &img.rgb[at * 3];
                p[0] = t.color.r, p[1] = t.color.g, p[2] = t.color.b;
            }
    }
}

bool write(const std::string& path, const Image& big, int size) {
    // Drawn four times over and averaged down: smooth edges.
    const int k = big.size / size;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                float sum = 0;
                for (int j = 0; j < k; ++j)
                    for (int i = 0; i < k; ++i)
                        sum += big.rgb[((static_cast<std::size_t>(y) * k + j) * big.size + x * k + i) * 3 + ch];
                float v = std::clamp(sum / static_cast<float>(k * k), 0.0f, 1.0f);
                out[(static_cast<std::size_t>(y) * size + x) * 3 + ch] =
                    static_cast<std::uint8_t>(std::lround(255.0f * v));
            }
    if (!stbi_write_png(path.c_str(), size, size, 3, out.data(), size * 3)) {
        std::fprintf(stderr, "icons: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icons OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    engine::Engine engine;
    engine::PlatformOptions options;
    options.headless = true;
    engine::installModules(engine, options);
    auto& hero = engine.createObject("icon");
    const float worldRadius = 1.0f;
    content::buildBladedDisc(engine, hero, worldRadius);
    // Turned a little off upright, as the spinning disc is caught in the menu.
    hero.setLocalRotation(engine::Quat::euler(0, 0, 12));
    std::vector<Triangle> tris;
    collect(hero, tris);

    struct Icon {
        const char* name;
        int size;
        float radius;  // the disc's tips from the middle, a share of the side
    };
    // A maskable icon keeps its picture in the middle 80 % circle.
    const Icon icons[] = {{"icon-192.png", 192, 0.44f},
                          {"icon-512.png", 512, 0.44f},
                          {"icon-maskable-512.png", 512, 0.32f},
                          {"apple-touch-icon.png", 180, 0.40f}};
    stbi_write_png_compression_level = 9;
    for (const Icon& icon : icons) {
        Image big = sky(icon.size * 4, icon.radius * 1.6f);
        draw(big, tris, worldRadius, icon.radius);
        if (!write(dir + "/" + icon.name, big, icon.size)) return 1;
    }
    const Color night = content::palette::night;
    auto byte = [](float v) { return static_cast<int>(std::lround(255.0f * std::clamp(v, 0.0f, 1.0f))); };
    std::FILE* theme = std::fopen((dir + "/theme.txt").c_str(), "w");
    if (!theme || std::fprintf(theme, "#%02x%02x%02x\n", byte(night.r), byte(night.g), byte(night.b)) < 0 ||
        std::fclose(theme) != 0) {
        std::fprintf(stderr, "icons: cannot write %s/theme.txt\n", dir.c_str());
        return 1;
    }
    return 0;
}
