// The flat program's quads, its atlas and its draws (see flat_pass.hpp).
// The label layout and the interface pass write; the renderer draws.
#include "gfx/flat_pass.hpp"

#include "gfx/shaders.hpp"

#include <engine/log.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

namespace engine::gfx {

bool FlatPass::link(Log& log) {
    std::string error;
    program_ = linkProgram(shaders::kFlatVertex, shaders::kFlatFragment, kBuildDialect, error);
    if (!program_) {
        log.error("Renderer: " + error);
        return false;
    }
    fu_.screen = glGetUniformLocation(program_, "uScreen");
    fu_.image = glGetUniformLocation(program_, "uImage");
    fu_.glyphs = glGetUniformLocation(program_, "uGlyphs");
    return true;
}

void FlatPass::create(FontLibrary& fonts) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &corners_);
    glBindVertexArray(vao_);
    // Corners 0..3 (x from bit 0, y from bit 1), as gl_VertexID reads them.
    const std::uint16_t corners[6] = {0, 1, 3, 0, 3, 2};
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, corners_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (GLuint index = 0; index < kAttributes; ++index) {
        glEnableVertexAttribArray(index);
        glVertexAttribDivisor(index, 1);
    }
    pointAt(0);
    glBindVertexArray(0);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 fonts.atlas());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fonts.markClean();
    atlasGeneration_ = fonts.generation();
}

// The attributes read the quads from the `first`: instanced draws have no
// first instance of their own in GL 3.3 or WebGL 2.
void FlatPass::pointAt(std::size_t first) {
    const GLsizei stride = sizeof(FlatQuad);
    auto attrib = [&](GLuint index, GLint n, std::size_t offset) {
        glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(first * sizeof(FlatQuad) + offset));
    };
    attrib(0, 4, offsetof(FlatQuad, x0));
    attrib(1, 4, offsetof(FlatQuad, u0));
    attrib(2, 4, offsetof(FlatQuad, r));
    attrib(3, 4, offsetof(FlatQuad, lx));
    attrib(4, 3, offsetof(FlatQuad, z));
    attrib(5, 4, offsetof(FlatQuad, sr));
    attrib(6, 4, offsetof(FlatQuad, olr));
    attrib(7, 2, offsetof(FlatQuad, ow));
    attrib(8, 4, offsetof(FlatQuad, step));
    attrib(9, 4, offsetof(FlatQuad, nearA));
    attrib(10, 4, offsetof(FlatQuad, nearB));
}

void FlatPass::release() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (corners_) glDeleteBuffers(1, &corners_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (program_) glDeleteProgram(program_);
}

void FlatPass::uploadAtlas(FontLibrary& fonts) {
    if (!fonts.dirty()) return;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int y0 = fonts.dirtyRowMin(), y1 = std::min(fonts.dirtyRowMax() + 1, FontLibrary::kAtlasSize);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, FontLibrary::kAtlasSize, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                    fonts.atlas() + static_cast<std::size_t>(y0) * FontLibrary::kAtlasSize);
    fonts.markClean();
}

int FlatPass::draw(const std::vector<FlatQuad>& quads, const std::vector<Batch>& batches, bool depthTest, int width,
                   int height) {
    if (quads.empty()) return 0;
    int draws = 0;
    glUseProgram(program_);
    glUniform2f(fu_.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(fu_.image, 0);
    glUniform1i(fu_.glyphs, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(FlatQuad)), quads.data(),
                 GL_STREAM_DRAW);
    std::size_t pointed = 0;
    for (auto& b : batches) {
        if (b.first != pointed) pointAt(pointed = b.first);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
        ++draws;
    }
    if (pointed != 0) pointAt(0);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    return draws;
}

void QuadWriter::addQuad(std::vector<FlatQuad>& out, float x0, float y0, float x1, float y1, float z, float u0,
                         float v0, float u1, float v1, Color c, float cx, float cy, float hx, float hy, float radius,
                         float mode) {
    out.push_back({x0, y0, x1, y1, u0, v0, u1, v1, c.r, c.g, c.b, c.a, cx, cy, hx, hy, z, radius, mode});
}

void QuadWriter::addGlyphs(std::vector<FlatQuad>& out, const std::vector<PlacedGlyph>& glyphs, float z) {
    // Glyph rows run down the atlas while y runs up the screen: the quad's top
    // edge samples the glyph's first row.
    for (auto& g : glyphs) addQuad(out, g.x0, g.y0, g.x1, g.y1, z, g.u0, g.v1, g.u1, g.v0, g.color, 0, 0, 0, 0, 0, 1);
    glyphsDrawn_ += glyphs.size();
    textQuads_ += glyphs.size();
}

namespace {
// Whether the body of `g` lies (partly) inside the rect x0..x1, y0..y1.
bool reaches(const PlacedGlyph& g, float x0, float y0, float x1, float y1) {
    return g.x0 < x1 && x0 < g.x1 && g.y0 < y1 && y0 < g.y1;
}
}  // namespace

void QuadWriter::addDecorated(std::vector<FlatQuad>& out, const PlacedGlyph& g, Color body, Color shadow, Color outline,
                              float width, float offset, float pad, const PlacedGlyph* nearA, const PlacedGlyph* nearB,
                              float z) {
    // The atlas holds each glyph at the size it is drawn: a texel a pixel.
    const float ku = g.x1 > g.x0 ? (g.u1 - g.u0) / (g.x1 - g.x0) : 0.0f;
    const float kv = g.y1 > g.y0 ? (g.v0 - g.v1) / (g.y1 - g.y0) : 0.0f;  // v runs down the atlas
    // The quad grows by whole pixels, keeping the atlas's texels on the screen's pixels.
    addQuad(out, g.x0 - pad, g.y0 - pad, g.x1 + pad, g.y1 + pad, z, g.u0 - pad * ku, g.v1 - pad * kv, g.u1 + pad * ku,
            g.v0 + pad * kv, body, 0, 0, 0, 0, 0, 2);
    ++textQuads_;
    // Where a neighbour's atlas coordinates are, seen from this glyph's: the
    // same screen pixel lies at (x - n.x0) texels from its left and (n.y1 - y)
    // from its top.
    auto step = [&](const PlacedGlyph* n, float& su, float& sv) {
        su = n ? n->u0 - g.u0 - (n->x0 - g.x0) * ku : 0.0f;
        sv = n ? n->v1 - g.v1 - (n->y0 - g.y0) * kv : 0.0f;
    };
    float s[4];
    step(nearA, s[0], s[1]);
    step(nearB, s[2], s[3]);
    const AtlasRect none{};
    const AtlasRect ra = nearA ? AtlasRect{nearA->u0, nearA->v0, nearA->u1, nearA->v1} : none;
    const AtlasRect rb = nearB ? AtlasRect{nearB->u0, nearB->v0, nearB->u1, nearB->v1} : none;
    FlatQuad& v = out.back();
    v.lx = g.u0;
    v.ly = g.v0;
    v.hx = g.u1;
    v.hy = g.v1;
    v.sr = shadow.r;
    v.sg = shadow.g;
    v.sb = shadow.b;
    v.sa = shadow.a;
    v.olr = outline.r;
    v.olg = outline.g;
    v.olb = outline.b;
    v.ola = outline.a;
    v.ow = width;
    v.so = offset;
    std::copy(s, s + 4, v.step);
    v.nearA = ra;
    v.nearB = rb;
}

void QuadWriter::emitText(std::vector<FlatQuad>& out, const std::vector<PlacedGlyph>& glyphs, float px, Color shadow,
                          Color outline, float alpha, float z) {
    if (glyphs.empty()) return;
    // The shadow falls a sixteenth of the size down and right; the outline is
    // a rim of at least a pixel, about a fourteenth of the size, all round.
    const float off = shadow.a > 0 ? std::max(1.0f, std::round(px * 0.06f)) : 0.0f;
    const float w = outline.a > 0 ? std::max(1.0f, std::round(px * 0.07f)) : 0.0f;
    auto faded = [&](Color c, float a) { return Color{c.r, c.g, c.b, c.a * a}; };
    if (off <= 0 && w <= 0) {
        if (alpha >= 1.0f) {
            addGlyphs(out, glyphs, z);
            return;
        }
        bodyScratch_.assign(glyphs.begin(), glyphs.end());
        for (PlacedGlyph& g : bodyScratch_) g.color.a *= alpha;
        addGlyphs(out, bodyScratch_, z);
        return;
    }
    const float pad = std::max(off, w);
    // The bodies drawn before each glyph that its quad reaches: in a line only
    // the glyph before it, if any (a kerned pair, a slanted face); from the
    // line above, descenders over tall capitals.
    nearScratch_.assign(glyphs.size() * 2, kNone);
    bool layered = false;
    for (std::size_t i = 1; i < glyphs.size() && !layered; ++i) {
        const PlacedGlyph& g = glyphs[i];
        int found = 0;
        for (std::size_t j = i; j-- > 0;) {
            if (!reaches(glyphs[j], g.x0 - pad, g.y0 - pad, g.x1 + pad, g.y1 + pad)) continue;
            if (found == 2) {
                layered = true;
                break;
            }
            nearScratch_[i * 2 + static_cast<std::size_t>(found++)] = j;
        }
    }
    if (!layered) {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const PlacedGlyph& g = glyphs[i];
            const float a = g.color.a * alpha;
            auto near = [&](int k) {
                const std::size_t j = nearScratch_[i * 2 + static_cast<std::size_t>(k)];
                return j == kNone ? nullptr : &glyphs[j];
            };
            addDecorated(out, g, faded(g.color, alpha), faded(shadow, a), faded(outline, a), w, off, pad, near(0),
                         near(1), z);
        }
        glyphsDrawn_ += glyphs.size();
        return;
    }
    // Two layers: the shadows and outlines alone (no body), then the bodies.
    for (const PlacedGlyph& g : glyphs) {
        const float a = g.color.a * alpha;
        addDecorated(out, g, faded(g.color, 0), faded(shadow, a), faded(outline, a), w, off, pad, nullptr, nullptr, z);
    }
    bodyScratch_.assign(glyphs.begin(), glyphs.end());
    for (PlacedGlyph& g : bodyScratch_) g.color.a *= alpha;
    addGlyphs(out, bodyScratch_, z);
}

}  // namespace engine::gfx
