// The GPU copies of textures and their mipmaps (see texture_cache.hpp), asked
// for by the scene pass and the interface pass.
#include "gfx/texture_cache.hpp"

#include <engine/material.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine::gfx {

namespace {
// Levels 1 and up of a texture's mipmap chain, each pixel the mean of the
// (up to) four below it. Made here rather than by glGenerateMipmap: a software
// driver does that with a blit whose shader it compiles afresh in every
// process, which costs more than the whole rest of the first frame.
void uploadMipmaps(int width, int height, const std::vector<std::uint8_t>& level0) {
    std::vector<std::uint8_t> below = level0, next;
    int w = width, h = height;
    for (GLint level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        // Every byte is written below: no need to clear it first.
        next.resize(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4);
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
}  // namespace

void TextureCache::create() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void TextureCache::release() {
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureCache::textureFor(const Texture* t, const std::shared_ptr<const Texture>& owner) {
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

void TextureCache::sweep() {
    // Old sprites and materials' images nobody holds any more.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gfx
