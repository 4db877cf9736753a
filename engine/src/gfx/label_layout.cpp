// World labels placed, laid out and faded where they pile up (see
// label_layout.hpp). The renderer calls it each frame after the scene pass.
#include "gfx/label_layout.hpp"

#include "gfx/gl_matrix.hpp"

#include <engine/component_cast.hpp>
#include <engine/engine.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::gfx {

namespace {
template <class T>
T* liveOn(const SceneObject& o) {
    for (auto& c : o.components())
        if (auto* t = componentCast<T>(c.get()); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}
}  // namespace

void LabelLayout::clear() {
    vertices_.clear();
    batches_.clear();
}

void LabelLayout::build(Engine& engine, const Camera& camera, const Mat4& vp, int height, GLuint white, Vec2 scale) {
    const float h = static_cast<float>(height);
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    worldScratch_.clear();
    worldGlyphs_.clear();
    // Labels move with the drawn view, jolt included.
    const Vec3 jolt = camera.object().rotation().rotate(camera.viewShake);
    for (auto& o : engine.objects()) {
        if (o->removalRequested()) continue;
        auto* label = liveOn<TextLabel>(*o);
        if (!label || label->text.empty() || o->get<UiRect>()) continue;
        Vec3 p = o->position();
        Vec3 s = camera.worldToScreen(p - jolt);
        s.x *= scale.x;
        s.y *= scale.y;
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
        quads_.emitText(vertices_, glyphScratch_, it.px, it.label->shadow, it.label->outline,
                        covered ? kCoveredLabelAlpha : 1.0f, it.z);
    }
    if (!vertices_.empty()) batches_.push_back({white, 0, vertices_.size()});
}

}  // namespace engine::gfx
