// The scene pass: walks the scene for visible mesh renderers, sorts them
// (opaque in creation order, then transparent far to near), picks a coarser
// mesh where a small round one would look the same, and draws neighbours that
// share a mesh, a texture and a winding as one instanced draw of the mesh
// program. Keeps the GPU copies of the meshes. The renderer calls it first in
// each frame, with the main camera.
#pragma once

#include "gfx/gl.hpp"
#include "gfx/texture_cache.hpp"

#include <engine/camera.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Engine;
class Log;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace engine::gfx {

class ScenePass {
public:
    explicit ScenePass(TextureCache& textures) : textures_(textures) {}

    // GL objects are made and deleted only here, while the renderer knows its
    // context is alive; the destructor makes no GL call.
    bool link(Log& log);
    void create();
    void release();

    // Draws the meshes of `engine`'s scene seen by `camera` into the bound
    // target, `height` pixels tall. Returns the draw calls made.
    int draw(Engine& engine, const Camera& camera, const Mat4& viewProjection, int height);
    // Deletes the GPU copies of meshes nobody holds any more (cut pieces).
    void sweep();

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        GLsizei front = 0;  // the indices of one face of a flat mesh seen from both (Mesh::frontIndices)
        std::weak_ptr<const Mesh> source;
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
    // Which faces of a flat mesh seen from both are drawn: culling leaves
    // nothing of the face turned away, so only the other one is sent.
    enum class Faces { Both, Front, Back };
    // Instances that share a mesh, a texture, a winding and the faces drawn, drawn at once.
    struct MeshBatch {
        const GpuMesh* mesh;
        GLuint texture;  // 0: untextured
        bool mirrored;
        Faces faces;
        std::size_t first, count;
    };

    // A renderer seen this frame, in drawing order once sorted.
    struct Item {
        const MeshRenderer* renderer;
        const Material* material;
        Mat4 model;
        float depth;
    };

    const GpuMesh* meshFor(const std::shared_ptr<const Mesh>& mesh);
    int drawBatches(std::size_t from, std::size_t to);

    TextureCache& textures_;
    GLuint program_ = 0;
    struct {
        GLint textured, lightDir, texture;
    } mu_{};
    GLuint instanceVbo_ = 0;
    std::vector<Item> opaque_, transparent_;  // kept from frame to frame, so that no frame allocates them
    std::vector<Instance> instances_;
    std::vector<MeshBatch> meshBatches_;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
};

}  // namespace engine::gfx
