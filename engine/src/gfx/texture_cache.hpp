// The GPU copies of the engine's textures (materials' images, the interface's
// sprites), made when first drawn and dropped once nobody holds the texture,
// and the 1x1 white texture that stands for "no image". The scene pass and the
// interface pass ask it for textures; the renderer creates and releases it.
#pragma once

#include "gfx/gl.hpp"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {
class Texture;
}

namespace engine::gfx {

class TextureCache {
public:
    // GL objects are made and deleted only here, while the renderer knows its
    // context is alive; the destructor makes no GL call.
    void create();
    void release();

    GLuint white() const { return white_; }
    // The GPU copy of `texture` (white when null), uploaded on first use.
    GLuint textureFor(const Texture* texture, const std::shared_ptr<const Texture>& owner);
    // Deletes the copies of textures nobody holds any more.
    void sweep();

private:
    struct GpuTexture {
        GLuint id = 0;
        std::weak_ptr<const Texture> source;
    };
    GLuint white_ = 0;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
};

}  // namespace engine::gfx
