// The world's text labels (hit points over enemies, floating numbers): each
// live label outside the interface is placed where its object shows on
// screen, at the pixel size its distance gives it, and laid out. Where labels
// pile up (enemies crowded on the line) they are drawn far to near, and one
// mostly covered by a nearer one is faded so the front one reads as one number.
// The renderer calls build() after the scene pass and draws the vertices with
// the flat program, depth-tested against the scene.
#pragma once

#include "gfx/flat_pass.hpp"
#include "gfx/font.hpp"

#include <engine/camera.hpp>
#include <engine/math.hpp>

#include <cstddef>
#include <vector>

namespace engine {
class Engine;
class TextLabel;
}  // namespace engine

namespace engine::gfx {

class LabelLayout {
public:
    LabelLayout(FontLibrary& fonts, QuadWriter& quads) : fonts_(fonts), quads_(quads) {}

    // Empties the last frame's vertices (no camera, no labels).
    void clear();
    // Lays out the labels `camera` sees on a target `height` pixels tall,
    // `scale` target pixels per screen pixel (across and up), in the target's
    // pixels; their glyphs sample the atlas with `white` as the image.
    void build(Engine& engine, const Camera& camera, const Mat4& viewProjection, int height, GLuint white,
               Vec2 scale = {1, 1});

    const std::vector<FlatVertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }

    // A world label mostly hidden behind a nearer one is drawn this faint.
    static constexpr float kCoveredLabelAlpha = 0.3f;

private:
    FontLibrary& fonts_;
    QuadWriter& quads_;
    struct WorldLabel {
        const TextLabel* label;
        Vec3 screen;               // pixels, and the distance in front of the camera
        float px, z;               // pixel size, depth
        std::size_t first, count;  // its glyphs in worldGlyphs_
        Rect bounds;               // of those glyphs
    };
    std::vector<WorldLabel> worldScratch_;
    std::vector<PlacedGlyph> worldGlyphs_, glyphScratch_;
    std::vector<FlatVertex> vertices_;
    std::vector<Batch> batches_;
};

}  // namespace engine::gfx
