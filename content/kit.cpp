/*
 * Puts engine parts together into world objects, interface objects and small painted sprites. The
 * interface helpers build on one another: uiObject gives an object its rect, uiImage and uiLabel
 * add their part to that, and uiButton is an image with a Button on it and a label under it.
 * Helpers that make one thing return a reference to it, so the caller can go on setting it. The
 * sprites come from colour functions that paint samples into a texture, once per sprite, on its
 * first use.
 */
#include "kit.hpp"

#include "contrast.hpp"
#include "display.hpp"

#include "common/looks.hpp"

#include <algorithm>
#include <cmath>

namespace content {

using namespace engine;

MaterialRef flatMaterial(Color color, bool transparent) {
    return Material::create({.color = color, .transparent = transparent, .lit = false});
}

MaterialRef glowMaterial(Color color, Color glow, float amount) {
    return Material::create({.color = color, .glowColor = glow, .glowFloat = looks::glow, .glow = amount});
}

SceneObject& worldObject(Engine& e, const std::string& name, MeshRef mesh, MaterialRef material, Vec3 position,
                         Vec3 scale, SceneObject* parent) {
    auto& o = e.createObject(name, parent);
    o.setLocalPosition(position);
    o.setLocalScale(scale);
    o.add<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

TextLabel& worldLabel(Engine& e, SceneObject& parent, const std::string& name, const std::string& text, float fontSize,
                      Vec3 localPosition, Color color) {
    auto& o = e.createObject(name, &parent);
    o.setLocalPosition(localPosition);
    // The display settings are read as the label is made, so its size and rim follow the text
    // scale and contrast in force at that moment.
    const display::Settings shown = display::read(e);
    auto& label = o.add<TextLabel>(text, fontSize * shown.textScale());
    label.color = color;
    label.bold = true;
    // A dark rim keeps the points readable over anything, even another
    // enemy's points where they pile up on the line; black and solid with
    // high contrast.
    label.outline = shown.highContrast ? Color{0, 0, 0, 1} : Color{0.03f, 0.04f, 0.1f, 0.95f};
    return label;
}

SceneObject& uiObject(Engine& e, const std::string& name, SceneObject* parent, Anchor anchor, Vec2 size, Vec2 offset) {
    auto& o = e.createObject(name, parent);
    o.add<UiRect>(anchor, size, offset);
    return o;
}

SceneObject& uiScreen(Engine& e, const std::string& name, int layer, Color backdrop) {
    auto& o = e.createObject(name);
    auto& rect = o.add<UiRect>();
    rect.stretch();
    rect.layer = layer;
    rect.pressGuard = kPanelPressGuard;
    if (backdrop.a > 0) o.add<Image>(backdrop);
    return o;
}

SceneObject& uiField(Engine& e, const std::string& name, int layer) {
    auto& o = e.createObject(name);
    auto& rect = o.add<UiRect>(Anchor::Center, Vec2{UiRect::kReferenceWidth, UiRect::kReferenceHeight});
    rect.layer = layer;
    rect.pressGuard = kPanelPressGuard;
    return o;
}

void addFieldCurtains(Engine& e) {
    auto& root = e.createObject("fieldCurtains");
    root.add<UiRect>().stretch();
    // Four bands from the screen's edges to the field's: each spans half the
    // screen, less half the field, so it has no size on a screen of the field's shape.
    const float halfW = UiRect::kReferenceWidth * 0.5f, halfH = UiRect::kReferenceHeight * 0.5f;
    // Here min and max are fractions of the screen, and size is added to the span between them. On
    // a screen 1000 units wide the left band spans 500, less 270, which leaves 230; at 540 wide
    // nothing is left. The pivot lies on the outer edge, so the whole cut comes off the side
    // facing the field.
    struct Band {
        const char* name;
        Vec2 min, max, pivot, size;
    } bands[] = {
        {"left", {0, 0}, {0.5f, 1}, {0, 0.5f}, {-halfW, 0}},
        {"right", {0.5f, 0}, {1, 1}, {1, 0.5f}, {-halfW, 0}},
        {"bottom", {0, 0}, {1, 0.5f}, {0.5f, 0}, {0, -halfH}},
        {"top", {0, 0.5f}, {1, 1}, {0.5f, 1}, {0, -halfH}},
    };
    for (const Band& b : bands) {
        auto& band = e.createObject(b.name, &root);
        auto& r = band.add<UiRect>();
        r.anchorMin = b.min;
        r.anchorMax = b.max;
        r.pivot = b.pivot;
        r.size = b.size;
        band.add<Image>(palette::night).raycastTarget = false;
    }
}

Image& uiImage(Engine& e, const std::string& name, SceneObject* parent, Anchor anchor, Vec2 size, Vec2 offset,
               Color color, float cornerRadius) {
    auto& o = uiObject(e, name, parent, anchor, size, offset);
    auto& img = o.add<Image>(color);
    img.cornerRadius = cornerRadius;
    return img;
}

TextLabel& uiLabel(Engine& e, const std::string& name, SceneObject* parent, const std::string& text, float fontSize,
                   Anchor anchor, Vec2 size, Vec2 offset, Color color, bool bold) {
    auto& o = uiObject(e, name, parent, anchor, size, offset);
    auto& label = o.add<TextLabel>(text, fontSize);
    label.color = color;
    label.bold = bold;
    return label;
}

Button& uiButton(Engine& e, const std::string& name, SceneObject* parent, const std::string& caption, Anchor anchor,
                 Vec2 size, Vec2 offset, Color color, Color textColor, float fontSize) {
    auto& img = uiImage(e, name, parent, anchor, size, offset, color, size.y * 0.5f);
    auto& button = img.object().add<Button>();
    // A button that takes no press (a price the gold does not cover) is
    // greyed, but its caption still reads on it.
    button.disabledColor = contrast::disabledTint(color, textColor, contrast::kText + 0.1);
    // An empty caption makes no "label" child at all; the shop's buy buttons use this and add a
    // coin and a price of their own.
    if (!caption.empty()) {
        auto& label = uiLabel(e, "label", &img.object(), caption, fontSize, Anchor::Center, size, {}, textColor, true);
        // Clear of the rounded ends: a long caption shrinks before it meets them.
        auto* rect = label.object().get<UiRect>();
        rect->stretch();
        // Once stretched, the size is relative to the button, so a negative width insets both
        // sides. A 300 x 92 button takes min(23, 30) = 23 off each side and leaves 254; a small 52
        // x 40 one is held by the width instead, min(10, 5.2) = 5.2, and keeps 41.6.
        rect->size.x = -2 * std::min(size.y * 0.25f, size.x * 0.1f);
    }
    return button;
}

namespace {
// Pixels drawn by a coverage function over [-1, 1]^2 (anti-aliased by 4x4 samples).
template <class F>
TextureRef paint(int size, F colourAt) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid inside the pixel, at 1/8, 3/8,
                    // 5/8 and 7/8 of its width, then map to [-1, 1].
                    float u =
                        ((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4) / static_cast<float>(size)) * 2 -
                        1;
                    float v =
                        ((static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4) / static_cast<float>(size)) * 2 -
                        1;
                    Color c = colourAt(u, v);
                    // Colours are summed weighted by alpha and divided by the summed alpha below,
                    // so clear samples, which are black, do not darken the edges. With 8 of 16
                    // samples opaque gold and 8 clear, the pixel keeps the full gold and gets
                    // alpha 8/16.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            std::size_t i = static_cast<std::size_t>((y * size + x) * 4);
            // A pixel with no coverage has a zero alpha sum; it becomes clear black instead of
            // dividing by zero.
            float inv = a > 0 ? 1.0f / a : 0;
            px[i + 0] = static_cast<std::uint8_t>(std::lround(std::clamp(r * inv, 0.0f, 1.0f) * 255));
            px[i + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(g * inv, 0.0f, 1.0f) * 255));
            px[i + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(b * inv, 0.0f, 1.0f) * 255));
            px[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a / 16, 0.0f, 1.0f) * 255));
        }
    return Texture::fromPixels(size, size, std::move(px), Texture::Def{.repeat = false});
}
}  // namespace

SpriteRef coinSprite() {
    // The static is painted on the first call and shared by every later one, so the sampling is
    // paid for once per run.
    static SpriteRef sprite = makeSprite(paint(64, [](float u, float v) {
        float d = std::sqrt(u * u + v * v);
        if (d > 0.95f) return Color{0, 0, 0, 0};
        if (d > 0.78f) return Color::rgb(0xd99a1e);
        // The shine grows toward negative u and v: 0.225 at (-0.5, -0.5) against 0.075 at (0.5,
        // 0.5). Red is already full in both face colours and stays clamped at 1, so the shine
        // shows in green.
        float shine = 0.15f * (1 - (u + v) * 0.5f);
        Color c = Color::rgb(0xffc93c);
        if (std::fabs(u) < 0.12f && std::fabs(v) < 0.45f) c = Color::rgb(0xfff1b8);
        return Color{std::min(1.0f, c.r + shine), std::min(1.0f, c.g + shine), c.b, 1};
    }));
    return sprite;
}

SpriteRef videoSprite() {
    static SpriteRef sprite = makeSprite(paint(64, [](float u, float v) {
        // A rounded frame with a play triangle.
        float ax = std::fabs(u), ay = std::fabs(v);
        bool inFrame = ax < 0.92f && ay < 0.7f;
        if (!inFrame) return Color{0, 0, 0, 0};
        // The triangle points toward positive u: its half height is 0.5625 at u = -0.3 and shrinks
        // to nothing at u = 0.45.
        bool tri = u > -0.3f && u < 0.45f && std::fabs(v) < (0.45f - u) * 0.75f;
        return tri ? Color{1, 1, 1, 1} : Color::rgb(0x10142a);
    }));
    return sprite;
}

SpriteRef starSprite() {
    static SpriteRef sprite = makeSprite(paint(64, [](float u, float v) {
        float a = std::atan2(v, u) + kPi / 2;
        float r = std::sqrt(u * u + v * v);
        // k is the position within one fifth of the turn, from 0 up to 1. A full turn is added
        // first because fmod keeps the sign of its argument and a can be as low as -pi/2. At k = 0
        // the limit below is 0.95, a tip; at k = 0.5 it is 0.45, a notch.
        float k = std::fmod(a + 2 * kPi, 2 * kPi / 5) / (2 * kPi / 5);
        // Five points: the radius falls from the tips to the notches between them.
        float limit = 0.95f - 0.5f * (1 - std::fabs(k - 0.5f) * 2);
        return r < limit ? Color::rgb(0xffd84a) : Color{0, 0, 0, 0};
    }));
    return sprite;
}

SpriteRef handSprite() {
    static SpriteRef sprite = makeSprite(paint(96, [](float u, float v) {
        // Rounded boxes: a finger up from a palm, with a dark rim round both.
        auto box = [](float x, float y, float cx, float cy, float hw, float hh, float r) {
            // Distance to a box with corners of radius r: positive outside, zero on the edge,
            // negative inside. With r equal to the half width, as for the finger, the ends are
            // half circles.
            float dx = std::max(std::fabs(x - cx) - hw + r, 0.0f), dy = std::max(std::fabs(y - cy) - hh + r, 0.0f);
            return std::sqrt(dx * dx + dy * dy) - r;
        };
        float finger = box(u, v, -0.05f, 0.35f, 0.16f, 0.55f, 0.16f);
        float palm = box(u, v, 0.08f, -0.45f, 0.42f, 0.42f, 0.22f);
        float knuckles = box(u, v, 0.32f, -0.02f, 0.16f, 0.22f, 0.14f);
        // The smallest distance joins the three boxes into one shape. Where they overlap one
        // distance is negative, so the rim, drawn for 0 to 0.06, follows only the outer outline
        // and never crosses the hand.
        float d = std::min({finger, palm, knuckles});
        if (d > 0.06f) return Color{0, 0, 0, 0};
        if (d > 0.0f) return Color::rgb(0x10142a);
        return Color{1, 0.93f, 0.84f, 1};
    }));
    return sprite;
}

SpriteRef ringSprite() {
    static SpriteRef sprite = makeSprite(paint(64, [](float u, float v) {
        float d = std::sqrt(u * u + v * v);
        if (d > 0.95f) return Color{0, 0, 0, 0};
        if (d > 0.75f) return Color{1, 1, 1, 1};
        return Color{1, 1, 1, 0.35f};
    }));
    return sprite;
}

}  // namespace content
