#include "gfx/gl_renderer.hpp"

#include "gfx/shaders.hpp"
#include "ui/ui_module.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/renderer.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace engine::gfx {

namespace {
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
            r[static_cast<std::size_t>(c * 4 + row)] = s;
        }
    return r;
}

Mat4 trs(const Vec3& p, const Quat& q, const Vec3& s) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 m{};
    m[0] = (1 - 2 * (yy + zz)) * s.x;
    m[1] = 2 * (xy + wz) * s.x;
    m[2] = 2 * (xz - wy) * s.x;
    m[4] = 2 * (xy - wz) * s.y;
    m[5] = (1 - 2 * (xx + zz)) * s.y;
    m[6] = 2 * (yz + wx) * s.y;
    m[8] = 2 * (xz + wy) * s.z;
    m[9] = 2 * (yz - wx) * s.z;
    m[10] = (1 - 2 * (xx + yy)) * s.z;
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    m[15] = 1;
    return m;
}

Mat4 worldMatrix(const SceneObject& o) {
    Mat4 local = trs(o.localPosition(), o.localRotation(), o.localScale());
    return o.parent() ? multiply(worldMatrix(*o.parent()), local) : local;
}

// The inverse transpose of the upper 3x3 (normals under non-uniform scale),
// and the sign of its determinant (mirrored objects flip their winding).
std::array<float, 9> normalMatrix(const Mat4& m, float& det) {
    float a = m[0], b = m[4], c = m[8];
    float d = m[1], e = m[5], f = m[9];
    float g = m[2], h = m[6], i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    det = a * A + b * B + c * C;
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Column-major (cofactor matrix / det).
    return {A * inv, B * inv, C * inv, D * inv, E * inv, F * inv, G * inv, H * inv, I * inv};
}

struct Clip {
    float x, y, z, w;
};
Clip transform(const Mat4& m, const Vec3& p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

GLuint link(const char* vertex, const char* fragment, Log& log) {
    std::string error;
    GLuint p = linkProgram(vertex, fragment, kBuildDialect, error);
    if (!p) log.error("Renderer: " + error);
    return p;
}

template <class T>
T* liveOn(const SceneObject& o) {
    for (auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// Levels 1 and up of a texture's mipmap chain, each pixel the mean of the
// (up to) four below it. Made here rather than by glGenerateMipmap: a software
// driver does that with a blit whose shader it compiles afresh in every
// process, which costs more than the whole rest of the first frame.
void uploadMipmaps(int width, int height, const std::vector<std::uint8_t>& level0) {
    std::vector<std::uint8_t> below = level0, next;
    int w = width, h = height;
    for (GLint level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        next.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4, 0);
        for (int y = 0; y < nh; ++y) {
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                auto at = [&](int px, int py, int c) {
                    return static_cast<unsigned>(below[(static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                                                        static_cast<std::size_t>(px)) *
                                                           4 +
                                                       static_cast<std::size_t>(c)]);
                };
                for (int c = 0; c < 4; ++c) {
                    const unsigned sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
                    next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) *
                             4 +
                         static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        std::swap(below, next);
        w = nw;
        h = nh;
    }
}

// The mesh program's per-instance attribute locations (see shaders.hpp).
constexpr GLuint kFirstInstanceAttribute = 3, kLastInstanceAttribute = 12;

// Light travelling into the scene from the upper left, over the camera's shoulder.
const Vec3 kLightDir = Vec3{0.35f, -0.6f, 1.0f}.normalized();
}  // namespace

GlRenderer::GlRenderer(std::shared_ptr<GlContext> context, int samples, Log& log)
    : log_(log), context_(std::move(context)), samples_(std::max(0, samples)), fonts_(log) {
    if (!buildPrograms()) return;
    glGenVertexArrays(1, &screenVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &flatVao_);
    glGenBuffers(1, &flatVbo_);
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    const GLsizei stride = sizeof(FlatVertex);
    auto attrib = [&](GLuint index, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(FlatVertex, x));
    attrib(1, 2, offsetof(FlatVertex, u));
    attrib(2, 4, offsetof(FlatVertex, r));
    attrib(3, 4, offsetof(FlatVertex, lx));
    attrib(4, 2, offsetof(FlatVertex, radius));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 fonts_.atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fonts_.markClean();
    atlasGeneration_ = fonts_.generation();
    checkGl(log_, "renderer set-up");
    ready_ = true;
}

GlRenderer::~GlRenderer() {
    if (!context_ || !context_->window) return;
    releaseTargets();
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    if (flatVao_) glDeleteVertexArrays(1, &flatVao_);
    if (screenVao_) glDeleteVertexArrays(1, &screenVao_);
    if (flatVbo_) glDeleteBuffers(1, &flatVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (white_) glDeleteTextures(1, &white_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (flatProgram_) glDeleteProgram(flatProgram_);
    if (presentProgram_) glDeleteProgram(presentProgram_);
    if (resolveProgram_) glDeleteProgram(resolveProgram_);
}

bool GlRenderer::buildPrograms() {
    meshProgram_ = link(shaders::kMeshVertex, shaders::kMeshFragment, log_);
    flatProgram_ = link(shaders::kFlatVertex, shaders::kFlatFragment, log_);
    if (!meshProgram_ || !flatProgram_) return false;
    if (kBuildDialect == ShaderDialect::Desktop && samples_ > 0) {
        resolveProgram_ = link(shaders::kScreenVertex, shaders::kResolveFragment, log_);
        if (!resolveProgram_) return false;
        pu_.scene = glGetUniformLocation(resolveProgram_, "uScene");
        pu_.samples = glGetUniformLocation(resolveProgram_, "uSamples");
        pu_.resolveScale = glGetUniformLocation(resolveProgram_, "uScale");
    } else if (!presentProgram()) {
        return false;
    }
    mu_.textured = glGetUniformLocation(meshProgram_, "uTextured");
    mu_.lightDir = glGetUniformLocation(meshProgram_, "uLightDir");
    mu_.texture = glGetUniformLocation(meshProgram_, "uTexture");
    fu_.screen = glGetUniformLocation(flatProgram_, "uScreen");
    fu_.image = glGetUniformLocation(flatProgram_, "uImage");
    fu_.glyphs = glGetUniformLocation(flatProgram_, "uGlyphs");
    return true;
}

void GlRenderer::releaseTargets() {
    GLuint fbos[2] = {msaaFbo_, resolveFbo_};
    GLuint rbs[2] = {msaaDepth_, resolveDepth_};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(2, rbs);
    if (msaaColor_) {
        if (resolveProgram_)
            glDeleteTextures(1, &msaaColor_);
        else
            glDeleteRenderbuffers(1, &msaaColor_);
    }
    if (resolveColor_) glDeleteTextures(1, &resolveColor_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = 0;
    width_ = height_ = 0;
    hasFrame_ = false;
}

void GlRenderer::ensureTargets(int w, int h) {
    if (w == width_ && h == height_ && resolveFbo_) return;
    releaseTargets();
    width_ = w;
    height_ = h;
    glGenTextures(1, &resolveColor_);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    if (samples_ > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        int n = std::min(samples_, static_cast<int>(maxSamples));
        msaaSamples_ = n;
        glGenFramebuffers(1, &msaaFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
#ifdef __EMSCRIPTEN__
        glGenRenderbuffers(1, &msaaColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
#else
        glGenTextures(1, &msaaColor_);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColor_);
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, n, GL_RGBA8, w, h, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msaaColor_, 0);
#endif
        glGenRenderbuffers(1, &msaaDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log_.warning("Renderer: multisampling is not available; drawing without it");
            glDeleteFramebuffers(1, &msaaFbo_);
            msaaFbo_ = 0;
        }
    }
    // The resolved frame needs a depth buffer only when the scene is drawn
    // straight into it; a multisampled scene brings its own.
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    if (!msaaFbo_) {
        glGenRenderbuffers(1, &resolveDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log_.error("Renderer: the frame target is incomplete");
    checkGl(log_, "frame targets");
}

const GlRenderer::GpuMesh* GlRenderer::meshFor(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes_.find(mesh->id());
    if (it != meshes_.end()) return &it->second;
    GpuMesh g;
    g.source = mesh;
    g.count = static_cast<GLsizei>(mesh->indices().size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(Vertex)),
                 mesh->vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                 mesh->indices().data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    // The per-instance attributes: where they point is set for each draw.
    for (GLuint a = kFirstInstanceAttribute; a <= kLastInstanceAttribute; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &meshes_.emplace(mesh->id(), g).first->second;
}

GLuint GlRenderer::textureFor(const Texture* t, const std::shared_ptr<const Texture>& owner) {
    if (!t) return white_;
    auto it = textures_.find(t->id());
    if (it != textures_.end()) return it->second.id;
    GpuTexture g;
    g.source = owner;
    glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    const auto& def = t->def();
    GLint wrap = def.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (def.smooth) {
        uploadMipmaps(t->width(), t->height(), t->pixels());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    textures_.emplace(t->id(), g);
    return g.id;
}

void GlRenderer::sweep() {
    // Meshes and textures nobody holds any more (cut pieces, old sprites).
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::render() {
    if (!ready_) return;
    Vec2 size = engine_->screenSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return;
    ensureTargets(w, h);
    fonts_.recycleIfFull();
    if (++frames_ % 300 == 0) sweep();
    drawCalls_ = 0;
    glyphsDrawn_ = 0;

    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : resolveFbo_);
    glViewport(0, 0, w, h);
    Camera* camera = Camera::main(*engine_);
    Color bg = camera ? camera->background : Color::rgb(0x1b2036);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    worldText_.clear();
    worldBatches_.clear();
    if (camera) {
        Mat4 vp = multiply(camera->projection(), camera->view());
        drawMeshes(*camera, vp);
        buildWorldText(*camera, vp);
    }
    buildInterface();
    uploadAtlas();
    drawFlat(worldText_, worldBatches_, true);
    drawFlat(interface_, interfaceBatches_, false);

    if (msaaFbo_ && !resolveProgram_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    resolvePending_ = msaaFbo_ && resolveProgram_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    checkGl(log_, "frame");
    hasFrame_ = true;
}

void GlRenderer::drawResolve(GLuint target, int width, int height) const {
#ifndef __EMSCRIPTEN__
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glUseProgram(resolveProgram_);
    glUniform1i(pu_.scene, 0);
    glUniform1i(pu_.samples, msaaSamples_);
    glUniform2f(pu_.resolveScale, static_cast<float>(width_) / static_cast<float>(width),
                static_cast<float>(height_) / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColor_);
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
#else
    (void)target, (void)width, (void)height;
#endif
}

bool GlRenderer::presentProgram() {
    if (presentProgram_) return true;
    presentProgram_ = link(shaders::kScreenVertex, shaders::kPresentFragment, log_);
    if (!presentProgram_) return false;
    pu_.frame = glGetUniformLocation(presentProgram_, "uFrame");
    pu_.scale = glGetUniformLocation(presentProgram_, "uScale");
    return true;
}

void GlRenderer::drawMeshes(const Camera& camera, const Mat4& vp) {
    struct Item {
        const MeshRenderer* renderer;
        const Material* material;
        Mat4 model;
        float depth;
    };
    std::vector<Item> opaque, transparent;
    const Vec3 eye = camera.object().position();
    const Vec3 forward = camera.object().forward();
    for (auto& o : engine_->objects()) {
        if (o->removalRequested()) continue;
        for (auto& c : o->components()) {
            auto* r = componentCast<MeshRenderer>(c.get());
            if (!r || !r->visible || !r->mesh || !r->isActiveAndEnabled()) continue;
            const Material* m = r->drawnMaterial();
            static const MaterialRef fallback = Material::create();
            if (!m) m = fallback.get();
            Item it{r, m, worldMatrix(*o), 0};
            it.depth = dot(Vec3{it.model[12], it.model[13], it.model[14]} - eye, forward);
            (m->transparent ? transparent : opaque).push_back(it);
        }
    }
    // Far to near, so that blended surfaces cover what lies behind them.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });

    // Pixels per world unit at a depth of 1: how big a mesh comes out on screen.
    const float pixelsAtOne = static_cast<float>(height_) / (2.0f * std::tan(camera.fieldOfView * 0.5f * kDegToRad));
    instances_.clear();
    meshBatches_.clear();
    // Items in drawing order become instances; neighbours that share a mesh,
    // a texture and a winding become one draw, so the order of drawing (the
    // order of blending, and which of two equal depths shows) is unchanged.
    auto add = [&](const Item& it, bool mayJoin) {
        // A small round mesh is drawn by its coarser version, which looks the same there.
        const Mesh* mesh = it.renderer->mesh.get();
        const MeshRef* chosen = &it.renderer->mesh;
        if (!mesh->coarser().empty() && it.depth > camera.nearPlane) {
            const Mat4& m = it.model;
            float scale =
                std::sqrt(std::max({m[0] * m[0] + m[1] * m[1] + m[2] * m[2], m[4] * m[4] + m[5] * m[5] + m[6] * m[6],
                                    m[8] * m[8] + m[9] * m[9] + m[10] * m[10]}));
            float pixels = mesh->radius() * scale * pixelsAtOne / it.depth;
            for (const Mesh::Coarser& c : mesh->coarser())
                if (pixels <= c.upToPixels) chosen = &c.mesh;
        }
        const GpuMesh* g = meshFor(*chosen);
        Instance in{};
        Mat4 mvp = multiply(vp, it.model);
        std::copy(mvp.begin(), mvp.end(), in.mvp);
        float det = 1;
        auto nm = normalMatrix(it.model, det);
        std::copy(nm.begin(), nm.end(), in.normal);
        const Material& mat = *it.material;
        in.color[0] = mat.color.r;
        in.color[1] = mat.color.g;
        in.color[2] = mat.color.b;
        in.color[3] = mat.color.a;
        float glow = mat.glowAmount();
        in.glowLit[0] = mat.glowColor.r * glow;
        in.glowLit[1] = mat.glowColor.g * glow;
        in.glowLit[2] = mat.glowColor.b * glow;
        in.glowLit[3] = mat.lit ? 1.0f : 0.0f;
        TextureRef tex = mat.texture(Material::kMainTexture);
        GLuint texture = 0;
        if (tex) {
            Vec2 off = mat.textureOffset(Material::kMainTexture), sc = mat.textureScale(Material::kMainTexture);
            // Keep the offset small: a clock-driven scroll grows without bound
            // and would lose precision in the shader.
            in.uvTransform[0] = sc.x;
            in.uvTransform[1] = sc.y;
            in.uvTransform[2] = off.x - std::floor(off.x);
            in.uvTransform[3] = off.y - std::floor(off.y);
            texture = textureFor(tex.get(), tex);
        } else {
            in.uvTransform[0] = in.uvTransform[1] = 1;
        }
        const bool mirrored = det < 0;
        if (!mayJoin || meshBatches_.back().mesh != g || meshBatches_.back().texture != texture ||
            meshBatches_.back().mirrored != mirrored)
            meshBatches_.push_back({g, texture, mirrored, instances_.size(), 0});
        ++meshBatches_.back().count;
        instances_.push_back(in);
    };
    for (std::size_t i = 0; i < opaque.size(); ++i) add(opaque[i], i > 0);
    const std::size_t opaqueBatches = meshBatches_.size();
    for (std::size_t i = 0; i < transparent.size(); ++i) add(transparent[i], i > 0);
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
                 GL_STREAM_DRAW);

    glUseProgram(meshProgram_);
    glUniform3f(mu_.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
    glUniform1i(mu_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawMeshBatches(0, opaqueBatches);
    if (opaqueBatches < meshBatches_.size()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawMeshBatches(opaqueBatches, meshBatches_.size());
        glDepthMask(GL_TRUE);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlRenderer::drawMeshBatches(std::size_t from, std::size_t to) {
    const GLsizei stride = sizeof(Instance);
    for (std::size_t b = from; b < to; ++b) {
        const MeshBatch& batch = meshBatches_[b];
        glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
        glUniform1i(mu_.textured, batch.texture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, batch.texture ? batch.texture : white_);
        glBindVertexArray(batch.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const std::size_t base = batch.first * sizeof(Instance);
        auto at = [&](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
        for (GLuint col = 0; col < 4; ++col)
            glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, mvp) + col * 4 * sizeof(float)));
        for (GLuint col = 0; col < 3; ++col)
            glVertexAttribPointer(7 + col, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, normal) + col * 3 * sizeof(float)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, uvTransform)));
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
        glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, glowLit)));
        glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++drawCalls_;
    }
}

void GlRenderer::addQuad(std::vector<FlatVertex>& out, float x0, float y0, float x1, float y1, float z, float u0,
                         float v0, float u1, float v1, Color c, float cx, float cy, float hx, float hy, float radius,
                         float mode) {
    auto v = [&](float x, float y, float u, float vv) {
        out.push_back({x, y, z, u, vv, c.r, c.g, c.b, c.a, x - cx, y - cy, hx, hy, radius, mode});
    };
    // Two triangles, counter-clockwise.
    v(x0, y0, u0, v0);
    v(x1, y0, u1, v0);
    v(x1, y1, u1, v1);
    v(x0, y0, u0, v0);
    v(x1, y1, u1, v1);
    v(x0, y1, u0, v1);
}

void GlRenderer::addGlyphs(std::vector<FlatVertex>& out, const std::vector<PlacedGlyph>& glyphs, float z) {
    // Glyph rows run down the atlas while y runs up the screen: the quad's top
    // edge samples the glyph's first row.
    for (auto& g : glyphs) addQuad(out, g.x0, g.y0, g.x1, g.y1, z, g.u0, g.v1, g.u1, g.v0, g.color, 0, 0, 0, 0, 0, 1);
    glyphsDrawn_ += glyphs.size();
}

void GlRenderer::addText(std::vector<FlatVertex>& out, const FontLibrary::Layout& l, Color shadow, Color outline,
                         float z) {
    glyphScratch_.clear();
    fonts_.layout(l, glyphScratch_);
    emitText(out, glyphScratch_, l.pixelSize, shadow, outline, 1.0f, z);
}

void GlRenderer::emitText(std::vector<FlatVertex>& out, const std::vector<PlacedGlyph>& glyphs, float px, Color shadow,
                          Color outline, float alpha, float z) {
    if (glyphs.empty()) return;
    // Copies of the glyphs, moved and in one colour (keeping each glyph's own alpha).
    auto copies = [&](Color c, std::initializer_list<std::pair<float, float>> offsets) {
        outlineScratch_.clear();
        for (auto [ox, oy] : offsets)
            for (PlacedGlyph g : glyphs) {
                g.x0 += ox;
                g.x1 += ox;
                g.y0 += oy;
                g.y1 += oy;
                g.color = Color{c.r, c.g, c.b, c.a * g.color.a * alpha};
                outlineScratch_.push_back(g);
            }
        addGlyphs(out, outlineScratch_, z);
    };
    if (shadow.a > 0) {
        const float off = std::max(1.0f, std::round(px * 0.06f));
        copies(shadow, {{off, -off}});
    }
    if (outline.a > 0) {
        // Eight copies round the text: a rim of at least a pixel, about a
        // fourteenth of the size.
        const float w = std::max(1.0f, std::round(px * 0.07f));
        copies(outline, {{-w, -w}, {-w, 0}, {-w, w}, {0, -w}, {0, w}, {w, -w}, {w, 0}, {w, w}});
    }
    if (alpha >= 1.0f) {
        addGlyphs(out, glyphs, z);
        return;
    }
    outlineScratch_.assign(glyphs.begin(), glyphs.end());
    for (PlacedGlyph& g : outlineScratch_) g.color.a *= alpha;
    addGlyphs(out, outlineScratch_, z);
}

void GlRenderer::buildWorldText(const Camera& camera, const Mat4& vp) {
    const float h = static_cast<float>(height_);
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    worldScratch_.clear();
    worldGlyphs_.clear();
    // Labels move with the drawn view, jolt included.
    const Vec3 jolt = camera.object().rotation().rotate(camera.viewShake);
    for (auto& o : engine_->objects()) {
        if (o->removalRequested()) continue;
        auto* label = liveOn<TextLabel>(*o);
        if (!label || label->text.empty() || o->get<UiRect>()) continue;
        Vec3 p = o->position();
        Vec3 s = camera.worldToScreen(p - jolt);
        if (s.z <= camera.nearPlane || s.z >= camera.farPlane) continue;
        float worldSize = label->fontSize * std::fabs(o->lossyScale().y);
        float px = worldSize * h / (2.0f * tanHalf * s.z);
        if (px < 2.0f) continue;
        Clip c = transform(vp, p);
        FontLibrary::Layout l;
        l.text = label->text;
        l.pixelSize = px;
        l.sizeScale = label->fontSize > 0 ? px / label->fontSize : 1;
        l.color = label->color;
        l.align = label->alignment;
        l.rich = label->richText;
        l.bold = label->bold;
        l.italic = label->italic;
        l.inBox = false;
        l.box = {std::round(s.x), std::round(s.y), 0, 0};
        WorldLabel item{label, s, px, c.w != 0 ? c.z / c.w : 0, worldGlyphs_.size(), 0, {}};
        fonts_.layout(l, worldGlyphs_);
        item.count = worldGlyphs_.size() - item.first;
        if (item.count == 0) continue;
        Rect& b = item.bounds;
        const PlacedGlyph& g0 = worldGlyphs_[item.first];
        float x0 = g0.x0, y0 = g0.y0, x1 = g0.x1, y1 = g0.y1;
        for (std::size_t i = item.first; i < worldGlyphs_.size(); ++i) {
            const PlacedGlyph& g = worldGlyphs_[i];
            x0 = std::min(x0, g.x0);
            y0 = std::min(y0, g.y0);
            x1 = std::max(x1, g.x1);
            y1 = std::max(y1, g.y1);
        }
        b = {x0, y0, x1 - x0, y1 - y0};
        worldScratch_.push_back(item);
    }
    // Far to near: where labels crowd (enemies piled on the line) the nearest
    // is drawn last, whole, over the others; equal depths keep creation order.
    // A label mostly covered by a nearer one is drawn faint, so the one in
    // front reads as one number rather than merging with those behind it.
    std::stable_sort(worldScratch_.begin(), worldScratch_.end(),
                     [](const WorldLabel& a, const WorldLabel& b) { return a.screen.z > b.screen.z; });
    for (std::size_t i = 0; i < worldScratch_.size(); ++i) {
        const WorldLabel& it = worldScratch_[i];
        const Rect& a = it.bounds;
        bool covered = false;
        for (std::size_t j = i + 1; j < worldScratch_.size() && !covered; ++j) {
            const Rect& b = worldScratch_[j].bounds;
            float ow = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
            float oh = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
            covered = ow > 0 && oh > 0 && ow * oh > 0.2f * a.w * a.h;
        }
        glyphScratch_.assign(worldGlyphs_.begin() + static_cast<std::ptrdiff_t>(it.first),
                             worldGlyphs_.begin() + static_cast<std::ptrdiff_t>(it.first + it.count));
        emitText(worldText_, glyphScratch_, it.px, it.label->shadow, it.label->outline,
                 covered ? kCoveredLabelAlpha : 1.0f, it.z);
    }
    if (!worldText_.empty()) worldBatches_.push_back({white_, 0, worldText_.size()});
}

void GlRenderer::buildInterface() {
    interface_.clear();
    interfaceBatches_.clear();
    auto* ui = engine_->module<UiModule>();
    if (!ui) return;
    auto batch = [&](GLuint tex, std::size_t before) {
        std::size_t added = interface_.size() - before;
        if (added == 0) return;
        if (!interfaceBatches_.empty() && interfaceBatches_.back().texture == tex)
            interfaceBatches_.back().count += added;
        else
            interfaceBatches_.push_back({tex, before, added});
    };
    for (const UiDrawItem& item : ui->drawList()) {
        std::size_t before = interface_.size();
        const Rect& r = item.rect;
        if (item.kind == UiDrawItem::Kind::Quad) {
            if (r.w <= 0 || r.h <= 0 || item.color.a <= 0 || item.fill <= 0) continue;
            const Sprite* sp = item.sprite;
            GLuint tex = sp && sp->texture ? textureFor(sp->texture.get(), sp->texture) : white_;
            Vec2 uv0 = sp ? sp->uvMin : Vec2{0, 0}, uv1 = sp ? sp->uvMax : Vec2{1, 1};
            float x1 = r.x + r.w * item.fill;
            float u1 = uv0.x + (uv1.x - uv0.x) * item.fill;
            float radius = std::min(item.radius, std::min(r.w, r.h) * 0.5f);
            addQuad(interface_, r.x, r.y, x1, r.y + r.h, 0, uv0.x, uv0.y, u1, uv1.y, item.color, r.x + r.w * 0.5f,
                    r.y + r.h * 0.5f, r.w * 0.5f, r.h * 0.5f, radius, 0);
            batch(tex, before);
        } else {
            if (item.text.empty() || item.pixelSize < 1) continue;
            FontLibrary::Layout l;
            l.text = item.text;
            l.pixelSize = item.pixelSize;
            l.color = item.color;
            l.align = item.align;
            l.rich = item.rich;
            l.bold = item.bold;
            l.italic = item.italic;
            l.wrap = item.wrap;
            l.fit = item.fit;
            l.inBox = true;
            l.box = r;
            addText(interface_, l, item.shadow, item.outline, 0);
            // Glyphs sample the atlas, whatever image texture is bound.
            if (interfaceBatches_.empty())
                batch(white_, before);
            else
                interfaceBatches_.back().count += interface_.size() - before;
        }
    }
}

void GlRenderer::uploadAtlas() {
    if (!fonts_.dirty()) return;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int y0 = fonts_.dirtyRowMin(), y1 = std::min(fonts_.dirtyRowMax() + 1, FontLibrary::kAtlasSize);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, FontLibrary::kAtlasSize, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                    fonts_.atlas().data() + static_cast<std::size_t>(y0) * FontLibrary::kAtlasSize);
    fonts_.markClean();
}

void GlRenderer::drawFlat(const std::vector<FlatVertex>& vertices, const std::vector<Batch>& batches, bool depthTest) {
    if (vertices.empty()) return;
    glUseProgram(flatProgram_);
    glUniform2f(fu_.screen, static_cast<float>(width_), static_cast<float>(height_));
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
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FlatVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    for (auto& b : batches) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::present(int width, int height) {
    if (!hasFrame_ || width <= 0 || height <= 0) return;
    if (resolvePending_) {
        // Multisampled on the desktop: resolved straight onto the window, one
        // pass instead of two.
        drawResolve(0, width, height);
        return;
    }
    if (!presentProgram()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(presentProgram_);
    glUniform1i(pu_.frame, 0);
    glUniform2f(pu_.scale, static_cast<float>(width_) / static_cast<float>(width),
                static_cast<float>(height_) / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

std::vector<std::uint8_t> GlRenderer::lastFrame(int& width, int& height) const {
    width = height = 0;
    if (!hasFrame_) return {};
    if (resolvePending_) {
        drawResolve(resolveFbo_, width_, height_);
        resolvePending_ = false;
    }
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> out(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row,
                    out.data() + static_cast<std::size_t>(y) * row);
    width = width_;
    height = height_;
    return out;
}

}  // namespace engine::gfx
