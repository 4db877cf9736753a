// For the game and content.
// Materials and textures. A material is a colour, named float parameters, named
// textures with an offset and a scale, and a transparency switch. Materials are
// shared by reference: every renderer pointing at one changes with it; a
// renderer's own copy (MeshRenderer::material()) is a separate material.
//
// A material may glow: its glow colour is added to the lit colour, scaled by
// the float it names as its glow (the game chooses the name). "_MainTex" is
// the main texture, drawn repeating with its offset (scrolled clouds).
#pragma once

#include <engine/math.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;
using TextureRef = std::shared_ptr<const Texture>;

// RGBA8 pixels made by code, bottom row first (as GL samples them).
class Texture {
public:
    struct Def {
        bool repeat = true;  // wrap (scrolling) or clamp to the edge (sprites)
        bool smooth = true;  // linear filtering and mipmaps, or nearest pixels
    };
    // `rgba` must hold width * height * 4 bytes.
    static TextureRef fromPixels(int width, int height, std::vector<std::uint8_t> rgba, Def def);
    static TextureRef fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
        return fromPixels(width, height, std::move(rgba), Def{});
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    const Def& def() const { return def_; }
    std::uint64_t id() const { return id_; }

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    Def def_;
    std::uint64_t id_ = 0;
};

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material {
public:
    static constexpr std::string_view kMainTexture = "_MainTex";

    struct Def {
        std::string name{};
        Color color{1, 1, 1, 1};
        // Added to the lit colour, scaled by the float named `glowFloat`.
        Color glowColor{1, 1, 1, 1};
        std::string glowFloat{};  // empty: the material does not glow
        float glow = 0.0f;        // the glow float's first value
        TextureRef mainTexture{};
        bool transparent = false;  // blended, drawn after opaque objects, back to front
        bool lit = true;           // false: the colour as is (effects, sky)
    };
    static MaterialRef create(Def def);
    static MaterialRef create() { return create(Def{}); }
    // An independent copy (a renderer's own material).
    MaterialRef clone() const;

    std::string name;
    Color color{1, 1, 1, 1};
    Color glowColor{1, 1, 1, 1};
    std::string glowFloat;
    bool transparent = false;
    bool lit = true;

    // Named floats; an unset name reads 0.
    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    bool hasFloat(std::string_view name) const;
    // The value of the glow float; 0 when the material names none.
    float glowAmount() const { return glowFloat.empty() ? 0.0f : getFloat(glowFloat); }
    // Every float set, by name.
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

    // Named textures with their offset and scale (in texture widths).
    TextureRef texture(std::string_view name) const;
    void setTexture(std::string_view name, TextureRef texture);
    Vec2 textureOffset(std::string_view name) const;
    void setTextureOffset(std::string_view name, Vec2 offset);
    Vec2 textureScale(std::string_view name) const;
    void setTextureScale(std::string_view name, Vec2 scale);
    // The names of the texture slots, in name order.
    std::vector<std::string> textureNames() const;

private:
    struct TextureSlot {
        TextureRef texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
};

}  // namespace engine
