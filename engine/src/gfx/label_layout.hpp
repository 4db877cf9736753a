// The world's text labels (hit points over enemies, floating numbers): each
// live label outside the interface is placed where its object shows on
// screen, at the pixel size its distance gives it, and laid out. Where labels
// pile up (enemies crowded on the line) no two are drawn over each other:
// numbers that touch are drawn as one count with their sum ("\u00d712 \u00b7 340":
// twelve objects, 340 points in all), and a label that would still touch a
// nearer one is left out. The renderer calls build() after the scene pass and
// draws the quads with the flat program, depth-tested against the scene.
#pragma once

#include "gfx/flat_pass.hpp"
#include "gfx/font.hpp"

#include <engine/camera.hpp>
#include <engine/math.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class TextLabel;
}  // namespace engine

namespace engine::gfx {

class LabelLayout {
public:
    LabelLayout(FontLibrary& fonts, QuadWriter& quads) : fonts_(fonts), quads_(quads) {}

    // Empties the last frame's quads (no camera, no labels).
    void clear();
    // Lays out the labels `camera` sees on a target `height` pixels tall,
    // `scale` target pixels per screen pixel (across and up), in the target's
    // pixels; their glyphs sample the atlas with `white` as the image.
    void build(Engine& engine, const Camera& camera, const Mat4& viewProjection, int height, GLuint white,
               Vec2 scale = {1, 1});

    const std::vector<FlatQuad>& quads() const { return quadList_; }
    const std::vector<Batch>& batches() const { return batches_; }

    // What the last build() drew: each label's text and the rect it covers
    // on screen, its rim included (pixels, origin bottom left).
    struct Drawn {
        std::string text;
        Rect bounds;
    };
    const std::vector<Drawn>& drawn() const { return drawn_; }

private:
    FontLibrary& fonts_;
    QuadWriter& quads_;
    struct WorldLabel {
        const TextLabel* label;
        Vec3 screen;                        // pixels, and the distance in front of the camera
        float px, z;                        // pixel size, depth
        std::size_t first, count;           // its glyphs in worldGlyphs_
        Rect bounds;                        // of those glyphs and their rim
        bool numeric;                       // shows a whole number (its points)
        long long total;                    // that number, or the sum of those merged into it
        std::size_t text;                   // index into mergedTexts_ when merged, else npos
        std::vector<std::uint64_t> owners;  // the objects (the labels' parents) whose numbers it shows
    };
    // Lays out `text` in the item's label's look, about the screen point `at`,
    // and measures it.
    void place(WorldLabel& item, std::string_view text, Vec2 at);
    // Draws one count in place of each group of touching numbers; false when none touch.
    bool mergeTouching();

    std::vector<WorldLabel> worldScratch_;
    std::vector<std::string> mergedTexts_;
    std::vector<Drawn> drawn_;
    std::vector<PlacedGlyph> worldGlyphs_, glyphScratch_;
    std::vector<FlatQuad> quadList_;
    std::vector<Batch> batches_;
};

}  // namespace engine::gfx
