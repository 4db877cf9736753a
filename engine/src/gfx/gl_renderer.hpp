// The GL renderer module: each render() draws the scene with the main camera
// into an offscreen target (multisampled when asked), then the world labels,
// then the interface on top; present() copies the result to the window. The
// last frame stays readable for screenshots. Installed only with a window.
#pragma once

#include "gfx/font.hpp"
#include "gfx/gl.hpp"
#include "gfx/gl_context.hpp"

#include <engine/camera.hpp>
#include <engine/module.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Mesh;
class TextLabel;
class Texture;
class UiModule;
}  // namespace engine

namespace engine::gfx {

class GlRenderer : public Module {
public:
    // Set-up problems (and later GL errors) go to `log`, which outlives the renderer.
    GlRenderer(std::shared_ptr<GlContext> context, int samples, Log& log);
    ~GlRenderer() override;

    bool ready() const { return ready_; }
    void render() override;
    // Copies the last frame to the window's framebuffer (size in pixels).
    void present(int width, int height);
    // RGBA8, top row first.
    std::vector<std::uint8_t> lastFrame(int& width, int& height) const;

    // Counts of the last frame, for tests and benchmarks.
    int drawCalls() const { return drawCalls_; }
    std::size_t glyphsDrawn() const { return glyphsDrawn_; }

private:
    Log& log_;
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        std::weak_ptr<const Mesh> source;
    };
    struct GpuTexture {
        GLuint id = 0;
        std::weak_ptr<const Texture> source;
    };
    struct FlatVertex {
        float x, y, z, u, v, r, g, b, a, lx, ly, hx, hy, radius, mode;
    };
    struct Batch {
        GLuint texture;
        std::size_t first, count;
    };
    // One mesh drawn: its transform and material values, as the mesh
    // program's per-instance attributes take them.
    struct Instance {
        float mvp[16];
        float normal[9];
        float uvTransform[4];
        float color[4];
        float glowLit[4];  // glow colour times amount, lit 0 or 1
    };
    // Instances that share a mesh, a texture and a winding, drawn at once.
    struct MeshBatch {
        const GpuMesh* mesh;
        GLuint texture;  // 0: untextured
        bool mirrored;
        std::size_t first, count;
    };

    bool buildPrograms();
    void ensureTargets(int w, int h);
    void releaseTargets();
    const GpuMesh* meshFor(const std::shared_ptr<const Mesh>& mesh);
    GLuint textureFor(const Texture* texture, const std::shared_ptr<const Texture>& owner);
    void sweep();

    void drawMeshes(const Camera& camera, const Mat4& viewProjection);
    void drawMeshBatches(std::size_t from, std::size_t to);
    void buildWorldText(const Camera& camera, const Mat4& viewProjection);
    void buildInterface();
    void addQuad(std::vector<FlatVertex>& out, float x0, float y0, float x1, float y1, float z, float u0, float v0,
                 float u1, float v1, Color c, float cx, float cy, float hx, float hy, float radius, float mode);
    void addGlyphs(std::vector<FlatVertex>& out, const std::vector<PlacedGlyph>& glyphs, float z);
    // A label's glyphs with its drop shadow and outline, if it has them.
    void addText(std::vector<FlatVertex>& out, const FontLibrary::Layout& l, Color shadow, Color outline, float z);
    // Laid-out glyphs with their shadow and outline, all at `alpha`.
    void emitText(std::vector<FlatVertex>& out, const std::vector<PlacedGlyph>& glyphs, float px, Color shadow,
                  Color outline, float alpha, float z);
    void drawFlat(const std::vector<FlatVertex>& vertices, const std::vector<Batch>& batches, bool depthTest);
    void uploadAtlas();

    std::shared_ptr<GlContext> context_;
    bool ready_ = false;
    int samples_ = 0;
    int width_ = 0, height_ = 0;
    // The multisampled colour is a renderbuffer resolved by a blit in the
    // browser, a texture resolved by resolveProgram_ on the desktop.
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaSamples_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    bool hasFrame_ = false;

    // The frame's own passes are drawn, not blitted: a software driver makes
    // a blit's shader afresh in every process, while it keeps the programs
    // drawn with in its shader cache, so the window's first frame comes
    // sooner. On the desktop a multisampled scene is resolved by
    // resolveProgram_ as it is presented (into the resolved frame only when
    // that is read back); otherwise the frame is drawn or blitted into the
    // resolved frame and presentProgram_ (linked when first needed) copies it.
    void drawResolve(GLuint target, int width, int height) const;
    bool presentProgram();
    mutable bool resolvePending_ = false;  // the resolved frame lags the multisampled scene
    GLuint meshProgram_ = 0, flatProgram_ = 0, presentProgram_ = 0, resolveProgram_ = 0;
    GLuint screenVao_ = 0;
    struct {
        GLint frame, scale, scene, samples, resolveScale;
    } pu_{};
    struct {
        GLint textured, lightDir, texture;
    } mu_{};
    GLuint instanceVbo_ = 0;
    std::vector<Instance> instances_;
    std::vector<MeshBatch> meshBatches_;
    struct {
        GLint screen, image, glyphs;
    } fu_{};
    GLuint flatVao_ = 0, flatVbo_ = 0;
    GLuint white_ = 0, atlas_ = 0;
    std::uint64_t atlasGeneration_ = 0;

    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    std::uint64_t frames_ = 0;

    FontLibrary fonts_;
    std::vector<PlacedGlyph> glyphScratch_, outlineScratch_;
    struct WorldLabel {
        const TextLabel* label;
        Vec3 screen;               // pixels, and the distance in front of the camera
        float px, z;               // pixel size, depth
        std::size_t first, count;  // its glyphs in worldGlyphs_
        Rect bounds;               // of those glyphs
    };
    std::vector<WorldLabel> worldScratch_;
    std::vector<PlacedGlyph> worldGlyphs_;
    // A world label mostly hidden behind a nearer one is drawn this faint.
    static constexpr float kCoveredLabelAlpha = 0.3f;
    std::vector<FlatVertex> worldText_, interface_;
    std::vector<Batch> worldBatches_, interfaceBatches_;
    int drawCalls_ = 0;
    std::size_t glyphsDrawn_ = 0;
};

}  // namespace engine::gfx
