// The scene walk, its sort and its instanced batches of meshes, and the GPU
// copies of the meshes (see scene_pass.hpp). The renderer calls it each frame.
#include "gfx/scene_pass.hpp"

#include "gfx/gl_matrix.hpp"
#include "gfx/shaders.hpp"

#include <engine/component_cast.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/material.hpp>
#include <engine/mesh.hpp>
#include <engine/renderer.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace engine::gfx {

namespace {
// The mesh program's per-instance attribute locations (see shaders.hpp).
constexpr GLuint kFirstInstanceAttribute = 3, kLastInstanceAttribute = 12;

// Light travelling into the scene from the upper left, over the camera's shoulder.
const Vec3 kLightDir = Vec3{0.35f, -0.6f, 1.0f}.normalized();

// The face of a flat mesh (both faces in its x-y plane) that survives culling
// under `mvp`: the one whose winding is the front's on screen. A triangle
// counter-clockwise in x-y is the first face's; it is counter-clockwise on
// screen unless the plane is seen from its other side, and a mirrored
// transform draws with the clockwise winding as the front. Where the plane is
// seen nearly edge on, or reaches behind the camera, both faces are drawn, as
// rounding could split them there.
int visibleFace(const Mat4& mvp, bool mirrored) {
    // The origin and the ends of the x and y axes, in normalised device coordinates.
    float x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        const float* col = mvp.data() + 12;
        float cx = col[0], cy = col[1], cw = col[3];
        if (k > 0) {
            const float* axis = mvp.data() + 4 * (k - 1);
            cx += axis[0];
            cy += axis[1];
            cw += axis[3];
        }
        if (!(cw > 1e-4f)) return 0;
        x[k] = cx / cw;
        y[k] = cy / cw;
    }
    const float ax = x[1] - x[0], ay = y[1] - y[0], bx = x[2] - x[0], by = y[2] - y[0];
    const float area = ax * by - ay * bx;
    const float lengths = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
    if (!(std::fabs(area) > 1e-3f * lengths)) return 0;
    return (area > 0) != mirrored ? 1 : 2;
}
}  // namespace

bool ScenePass::link(Log& log) {
    std::string error;
    program_ = linkProgram(shaders::kMeshVertex, shaders::kMeshFragment, kBuildDialect, error);
    if (!program_) {
        log.error("Renderer: " + error);
        return false;
    }
    mu_.textured = glGetUniformLocation(program_, "uTextured");
    mu_.lightDir = glGetUniformLocation(program_, "uLightDir");
    mu_.texture = glGetUniformLocation(program_, "uTexture");
    return true;
}

void ScenePass::create() { glGenBuffers(1, &instanceVbo_); }

void ScenePass::release() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (program_) glDeleteProgram(program_);
}

void ScenePass::sweep() {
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
}

const ScenePass::GpuMesh* ScenePass::meshFor(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes_.find(mesh->id());
    if (it != meshes_.end()) return &it->second;
    GpuMesh g;
    g.source = mesh;
    g.count = static_cast<GLsizei>(mesh->indices().size());
    g.front = static_cast<GLsizei>(mesh->frontIndices());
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

int ScenePass::draw(Engine& engine, const Camera& camera, const Mat4& vp, int height) {
    std::vector<Item>& opaque = opaque_;
    std::vector<Item>& transparent = transparent_;
    opaque.clear();
    transparent.clear();
    const Vec3 eye = camera.object().position();
    const Vec3 forward = camera.object().forward();
    // The live renderers from the engine's index, not a pass over every
    // object; put in the objects' creation order (each object's own in the
    // order they were added), the order the scene is drawn in.
    std::vector<MeshRenderer*> renderers = engine.findAll<MeshRenderer>();
    std::stable_sort(renderers.begin(), renderers.end(), [](const MeshRenderer* a, const MeshRenderer* b) {
        return a->object().creationIndex() < b->object().creationIndex();
    });
    for (const MeshRenderer* r : renderers) {
        const SceneObject& o = r->object();
        if (o.removalRequested() || !r->visible || !r->mesh) continue;
        const Material* m = r->drawnMaterial();
        static const MaterialRef fallback = Material::create();
        if (!m) m = fallback.get();
        Item it{r, m, worldMatrix(o), 0};
        it.depth = dot(Vec3{it.model[12], it.model[13], it.model[14]} - eye, forward);
        (m->transparent ? transparent : opaque).push_back(it);
    }
    // Far to near, so that blended surfaces cover what lies behind them.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });

    // Pixels per world unit at a depth of 1: how big a mesh comes out on screen.
    const float pixelsAtOne = static_cast<float>(height) / (2.0f * std::tan(camera.fieldOfView * 0.5f * kDegToRad));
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
            texture = textures_.textureFor(tex.get(), tex);
        } else {
            in.uvTransform[0] = in.uvTransform[1] = 1;
        }
        const bool mirrored = det < 0;
        Faces faces = Faces::Both;
        if (g->front > 0) faces = static_cast<Faces>(visibleFace(mvp, mirrored));
        if (!mayJoin || meshBatches_.back().mesh != g || meshBatches_.back().texture != texture ||
            meshBatches_.back().mirrored != mirrored || meshBatches_.back().faces != faces)
            meshBatches_.push_back({g, texture, mirrored, faces, instances_.size(), 0});
        ++meshBatches_.back().count;
        instances_.push_back(in);
    };
    for (std::size_t i = 0; i < opaque.size(); ++i) add(opaque[i], i > 0);
    const std::size_t opaqueBatches = meshBatches_.size();
    for (std::size_t i = 0; i < transparent.size(); ++i) add(transparent[i], i > 0);
    if (instances_.empty()) return 0;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
                 GL_STREAM_DRAW);

    glUseProgram(program_);
    glUniform3f(mu_.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
    glUniform1i(mu_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    int draws = drawBatches(0, opaqueBatches);
    if (opaqueBatches < meshBatches_.size()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draws += drawBatches(opaqueBatches, meshBatches_.size());
        glDepthMask(GL_TRUE);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    return draws;
}

int ScenePass::drawBatches(std::size_t from, std::size_t to) {
    int draws = 0;
    const GLsizei stride = sizeof(Instance);
    // State is set only where it changes from one batch to the next: a
    // software driver checks its whole state again after any change.
    const MeshBatch* last = nullptr;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (std::size_t b = from; b < to; ++b) {
        const MeshBatch& batch = meshBatches_[b];
        if (!last || last->mirrored != batch.mirrored) glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
        if (!last || (last->texture != 0) != (batch.texture != 0)) glUniform1i(mu_.textured, batch.texture ? 1 : 0);
        if (!last || last->texture != batch.texture)
            glBindTexture(GL_TEXTURE_2D, batch.texture ? batch.texture : textures_.white());
        if (!last || last->mesh != batch.mesh) glBindVertexArray(batch.mesh->vao);
        last = &batch;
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
        GLsizei count = batch.mesh->count;
        std::size_t firstIndex = 0;
        if (batch.faces != Faces::Both) {
            count = batch.mesh->front;
            if (batch.faces == Faces::Back) firstIndex = static_cast<std::size_t>(batch.mesh->front);
        }
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(batch.count));
        ++draws;
    }
    return draws;
}

}  // namespace engine::gfx
