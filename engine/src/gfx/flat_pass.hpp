// The flat program: screen-space quads and glyphs in pixels, blended over the
// scene, with the glyph atlas on the second texture unit. FlatPass owns the
// program, its vertex buffer and the atlas texture and draws batches of
// vertices; QuadWriter writes quads, glyphs and text with its shadow and
// outline as those vertices. The label layout and the interface pass write
// vertices; the renderer draws them, world labels first.
#pragma once

#include "gfx/font.hpp"
#include "gfx/gl.hpp"

#include <engine/math.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Log;
}

namespace engine::gfx {

// A vertex of a quad. Mode 0: an image (rounded by `radius`), 1: a glyph,
// 2: a glyph's shadow and outline, worked out in the shader from the glyph's
// coverage: r..a is the outline's colour, lx..hy the glyph's atlas rect,
// sr..sa the shadow's colour, ku, kv the atlas per screen pixel, ow the
// outline's width and so the shadow's offset (pixels).
struct FlatVertex {
    float x, y, z, u, v, r, g, b, a, lx, ly, hx, hy, radius, mode;
    float sr = 0, sg = 0, sb = 0, sa = 0, ku = 0, kv = 0, ow = 0, so = 0;
};
// Vertices drawn with one image texture bound.
struct Batch {
    GLuint texture;
    std::size_t first, count;
};

class FlatPass {
public:
    // GL objects are made and deleted only here, while the renderer knows its
    // context is alive; the destructor makes no GL call.
    bool link(Log& log);
    void create(FontLibrary& fonts);
    void release();

    // Uploads the rows of the glyph atlas that changed since the last upload.
    void uploadAtlas(FontLibrary& fonts);
    // Draws `batches` of `vertices` on a `width` x `height` target; returns the draw calls made.
    int draw(const std::vector<FlatVertex>& vertices, const std::vector<Batch>& batches, bool depthTest, int width,
             int height);

private:
    GLuint program_ = 0;
    struct {
        GLint screen, image, glyphs;
    } fu_{};
    GLuint vao_ = 0, vbo_ = 0;
    GLuint atlas_ = 0;
    std::uint64_t atlasGeneration_ = 0;
};

class QuadWriter {
public:
    void addQuad(std::vector<FlatVertex>& out, float x0, float y0, float x1, float y1, float z, float u0, float v0,
                 float u1, float v1, Color c, float cx, float cy, float hx, float hy, float radius, float mode);
    void addGlyphs(std::vector<FlatVertex>& out, const std::vector<PlacedGlyph>& glyphs, float z);
    // Laid-out glyphs with their shadow and outline, all at `alpha`: under
    // the glyphs, one quad each carries its shadow and its outline (mode 2),
    // instead of a copy of the glyph for the shadow and eight for the outline.
    void emitText(std::vector<FlatVertex>& out, const std::vector<PlacedGlyph>& glyphs, float px, Color shadow,
                  Color outline, float alpha, float z);

    // Glyphs, and the quads their text took, written since the last reset (the frame's counts).
    std::size_t glyphsDrawn() const { return glyphsDrawn_; }
    std::size_t textQuads() const { return textQuads_; }
    void resetCount() { glyphsDrawn_ = textQuads_ = 0; }

private:
    std::vector<PlacedGlyph> bodyScratch_;
    std::size_t glyphsDrawn_ = 0, textQuads_ = 0;
};

}  // namespace engine::gfx
