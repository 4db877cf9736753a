// Materials and code-made textures.
#include <engine/log.hpp>
#include <engine/material.hpp>
#include <engine/renderer.hpp>

#include <atomic>
#include <cassert>

namespace engine {

namespace {
// Ids start at 1, and the atomic keeps them distinct when textures are made on several threads at
// once.
std::atomic<std::uint64_t> nextTextureId{1};
}

// Takes over the pixel buffer, four bytes to a pixel: a 2 by 3 texture needs exactly 24. Only an
// assert checks this, so with NDEBUG defined the caller alone answers for it.
TextureRef Texture::fromPixels(int width, int height, std::vector<std::uint8_t> rgba, Def def) {
    assert(width > 0 && height > 0 &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 &&
           "a texture needs width * height RGBA pixels");
    auto t = std::shared_ptr<Texture>(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->def_ = def;
    t->id_ = nextTextureId++;
    return t;
}

MaterialRef Material::create(Def def) {
    auto m = std::make_shared<Material>();
    m->name = std::move(def.name);
    m->color = def.color;
    m->glowColor = def.glowColor;
    m->glowFloat = std::move(def.glowFloat);
    m->transparent = def.transparent;
    m->lit = def.lit;
    // Tests the material's own name, since the one in def has been moved from. A zero glow stores
    // nothing: getFloat still gives 0, but hasFloat says false.
    if (def.glow != 0.0f && !m->glowFloat.empty()) m->setFloat(m->glowFloat, def.glow);
    if (def.mainTexture) m->setTexture(kMainTexture, std::move(def.mainTexture));
    return m;
}

// Floats and texture slots are copied, while the textures themselves stay shared with the source.
MaterialRef Material::clone() const { return std::make_shared<Material>(*this); }

// An unset name reads as 0; hasFloat tells it from a stored 0.
float Material::getFloat(std::string_view n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::setFloat(std::string_view n, float value) {
    auto it = floats_.find(n);
    if (it == floats_.end())
        floats_.emplace(std::string(n), value);
    else
        it->second = value;
}
bool Material::hasFloat(std::string_view n) const { return floats_.find(n) != floats_.end(); }

TextureRef Material::texture(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second.texture;
}
// Changes only the slot's texture, so an offset or scale set earlier survives, even when the new
// texture is null.
void Material::setTexture(std::string_view n, TextureRef t) {
    auto it = textures_.find(n);
    if (it == textures_.end()) it = textures_.emplace(std::string(n), TextureSlot{}).first;
    it->second.texture = std::move(t);
}
Vec2 Material::textureOffset(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? Vec2{} : it->second.offset;
}
void Material::setTextureOffset(std::string_view n, Vec2 offset) {
    auto it = textures_.find(n);
    if (it == textures_.end()) it = textures_.emplace(std::string(n), TextureSlot{}).first;
    it->second.offset = offset;
}
Vec2 Material::textureScale(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? Vec2{1, 1} : it->second.scale;
}
void Material::setTextureScale(std::string_view n, Vec2 scale) {
    auto it = textures_.find(n);
    if (it == textures_.end()) it = textures_.emplace(std::string(n), TextureSlot{}).first;
    it->second.scale = scale;
}
// A slot made by setting just an offset or scale is listed too, so texture() may give null for a
// name returned here.
std::vector<std::string> Material::textureNames() const {
    std::vector<std::string> names;
    for (auto& [key, slot] : textures_) names.push_back(key);
    return names;
}

// ---- MeshRenderer ---------------------------------------------------------------

void MeshRenderer::setSharedMaterial(MaterialRef material) {
    // Dropping the own copy discards edits made through material(); the next call there clones the
    // new shared one.
    shared_ = std::move(material);
    own_.reset();
}

// The first call makes a private copy, so edits here don't reach other users of the shared
// material, nor do later edits to that one show here.
Material& MeshRenderer::material() {
    if (!own_) own_ = shared_ ? shared_->clone() : Material::create();
    return *own_;
}

}  // namespace engine
