// The flat program: screen-space quads and glyphs in pixels, blended over the
// scene, with the glyph atlas on the second texture unit. FlatPass owns the
// program, its buffers and the atlas texture and draws batches of quads, one
// instance each (the vertex shader makes its four corners); QuadWriter writes
// quads, glyphs and text with its shadow and outline. The label layout and the
// interface pass write quads; the renderer draws them, world labels first.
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

// An atlas rect, 0..1 (v down the atlas); the default holds no point.
struct AtlasRect {
    float x0 = 2, y0 = 2, x1 = -1, y1 = -1;
};
// A quad from (x0, y0) to (x1, y1) at depth z, sampling (u0, v0) at its
// first corner and (u1, v1) at its last. Mode 0: an image, r..a its colour
// (rounded by `radius`; lx, ly its centre, hx, hy its half size). Mode 1: a
// glyph, r..a its colour and lx..hy its atlas rect. Mode 2: a glyph with its
// shadow and its outline under it in the same quad, worked out in the shader
// from the glyph's coverage: sr..sa the shadow's colour, olr..ola the
// outline's, ow the outline's width and so the shadow's offset (pixels); nearA
// and nearB are the atlas rects of up to two glyphs drawn before it whose
// bodies the shadow and outline keep off, step the steps from this glyph's
// atlas coordinates to theirs.
struct FlatQuad {
    float x0, y0, x1, y1, u0, v0, u1, v1, r, g, b, a, lx, ly, hx, hy, z, radius, mode;
    float sr = 0, sg = 0, sb = 0, sa = 0, olr = 0, olg = 0, olb = 0, ola = 0, ow = 0, so = 0;
    float step[4] = {0, 0, 0, 0};
    AtlasRect nearA{}, nearB{};
};
// Quads drawn with one image texture bound.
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
    // Draws `batches` of `quads` on a `width` x `height` target; returns the draw calls made.
    int draw(const std::vector<FlatQuad>& quads, const std::vector<Batch>& batches, bool depthTest, int width,
             int height);

private:
    static constexpr GLuint kAttributes = 11;
    void pointAt(std::size_t first);

    GLuint program_ = 0;
    struct {
        GLint screen, image, glyphs;
    } fu_{};
    // The quads (one instance each) and the six corners of the two triangles of one.
    GLuint vao_ = 0, vbo_ = 0, corners_ = 0;
    GLuint atlas_ = 0;
    std::uint64_t atlasGeneration_ = 0;
};

class QuadWriter {
public:
    void addQuad(std::vector<FlatQuad>& out, float x0, float y0, float x1, float y1, float z, float u0, float v0,
                 float u1, float v1, Color c, float cx, float cy, float hx, float hy, float radius, float mode);
    void addGlyphs(std::vector<FlatQuad>& out, const std::vector<PlacedGlyph>& glyphs, float z);
    // Laid-out glyphs with their shadow and outline, all at `alpha`, one quad
    // each (mode 2). No glyph's shadow or outline may cover another's body: a
    // glyph drawn later covers this one's, and this one's keeps off the bodies
    // of those drawn before it that its quad reaches. Where more than two of
    // them reach one glyph (lines packed tight, sizes mixed) the text is drawn
    // in two layers instead: every shadow and outline, then every body.
    void emitText(std::vector<FlatQuad>& out, const std::vector<PlacedGlyph>& glyphs, float px, Color shadow,
                  Color outline, float alpha, float z);

    // Glyphs, and the quads their text took, written since the last reset (the frame's counts).
    std::size_t glyphsDrawn() const { return glyphsDrawn_; }
    std::size_t textQuads() const { return textQuads_; }
    void resetCount() { glyphsDrawn_ = textQuads_ = 0; }

private:
    // The quad of `g` with its shadow and outline, keeping off the bodies of `nearA` and `nearB` (may be null).
    void addDecorated(std::vector<FlatQuad>& out, const PlacedGlyph& g, Color body, Color shadow, Color outline,
                      float width, float offset, float pad, const PlacedGlyph* nearA, const PlacedGlyph* nearB,
                      float z);

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<PlacedGlyph> bodyScratch_;
    std::vector<std::size_t> nearScratch_;  // two a glyph: the earlier glyphs its quad reaches, or kNone
    std::size_t glyphsDrawn_ = 0, textQuads_ = 0;
};

}  // namespace engine::gfx
