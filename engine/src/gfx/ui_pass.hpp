// The interface's quads: the interface module's draw list (images with their
// sprite, fill and rounded corners; text laid out in its box) written as flat
// quads in batches by image texture, drawn last, over everything. The
// renderer calls build() once a frame after the world labels, whose glyphs
// claim the atlas first.
#pragma once

#include "gfx/flat_pass.hpp"
#include "gfx/font.hpp"
#include "gfx/texture_cache.hpp"

#include <vector>

namespace engine {
class Engine;
}

namespace engine::gfx {

class UiPass {
public:
    UiPass(FontLibrary& fonts, QuadWriter& quads, TextureCache& textures)
        : fonts_(fonts), quads_(quads), textures_(textures) {}

    // `scale`: target pixels per screen pixel, across and up. The quads are
    // written in the target's pixels and the text laid out at the size it is
    // drawn, so that it stays crisp on a smaller target.
    void build(Engine& engine, Vec2 scale = {1, 1});

    const std::vector<FlatQuad>& quads() const { return quadList_; }
    const std::vector<Batch>& batches() const { return batches_; }

private:
    // A label's glyphs with its drop shadow and outline, if it has them.
    void addText(const FontLibrary::Layout& l, Color shadow, Color outline, float z);

    FontLibrary& fonts_;
    QuadWriter& quads_;
    TextureCache& textures_;
    std::vector<PlacedGlyph> glyphScratch_;
    std::vector<FlatQuad> quadList_;
    std::vector<Batch> batches_;
};

}  // namespace engine::gfx
