// The interface module's draw list as flat quads and text (see ui_pass.hpp).
// The renderer calls it each frame after the world labels.
#include "gfx/ui_pass.hpp"

#include "ui/ui_module.hpp"

#include <engine/engine.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <cstddef>

namespace engine::gfx {

// The glyph list is a member, cleared and refilled for each text, so its storage is reused.
void UiPass::addText(const FontLibrary::Layout& l, Color shadow, Color outline, float z) {
    glyphScratch_.clear();
    fonts_.layout(l, glyphScratch_);
    quads_.emitText(vertices_, glyphScratch_, l.pixelSize, shadow, outline, 1.0f, z);
}

// Both lists are emptied before the module is looked up, so without an interface nothing of the
// last frame remains.
void UiPass::build(Engine& engine, Vec2 scale) {
    vertices_.clear();
    batches_.clear();
    auto* ui = engine.module<UiModule>();
    if (!ui) return;
    // Records the quads added since `before`. Only neighbours with the same texture merge, which
    // keeps the draw order: one quad each of textures A, A, B, A gives {A, 0, 2}, {B, 2, 1}, {A,
    // 3, 1}.
    auto batch = [&](GLuint tex, std::size_t before) {
        std::size_t added = vertices_.size() - before;
        if (added == 0) return;
        if (!batches_.empty() && batches_.back().texture == tex)
            batches_.back().count += added;
        else
            batches_.push_back({tex, before, added});
    };
    for (const UiDrawItem& item : ui->drawList()) {
        std::size_t before = vertices_.size();
        const Rect r{item.rect.x * scale.x, item.rect.y * scale.y, item.rect.w * scale.x, item.rect.h * scale.y};
        if (item.kind == UiDrawItem::Kind::Quad) {
            if (r.w <= 0 || r.h <= 0 || item.color.a <= 0 || item.fill <= 0) continue;
            const Sprite* sp = item.sprite;
            // White leaves the item's colour unchanged when multiplied in, so an item without an
            // image is a plain quad.
            GLuint tex = sp && sp->texture ? textures_.textureFor(sp->texture.get(), sp->texture) : textures_.white();
            Vec2 uv0 = sp ? sp->uvMin : Vec2{0, 0}, uv1 = sp ? sp->uvMax : Vec2{1, 1};
            // Fill crops the image from the right instead of squeezing it: x 10, width 200 and
            // fill 0.25 end at 60, a quarter of the way through the sprite's u range.
            float x1 = r.x + r.w * item.fill;
            float u1 = uv0.x + (uv1.x - uv0.x) * item.fill;
            // At most half the shorter side: 30 on a 100 by 20 rect becomes 10.
            float radius = std::min(item.radius * scale.y, std::min(r.w, r.h) * 0.5f);
            // Centre and half size are those of the whole rect, so a partly filled bar is cut
            // straight instead of being rounded anew at its end.
            quads_.addQuad(vertices_, r.x, r.y, x1, r.y + r.h, 0, uv0.x, uv0.y, u1, uv1.y, item.color, r.x + r.w * 0.5f,
                           r.y + r.h * 0.5f, r.w * 0.5f, r.h * 0.5f, radius, 0);
            batch(tex, before);
        } else {
            if (item.text.empty() || item.pixelSize < 1) continue;
            FontLibrary::Layout l;
            l.text = item.text;
            l.pixelSize = item.pixelSize * scale.y;
            l.color = item.color;
            l.align = item.align;
            l.rich = item.rich;
            l.bold = item.bold;
            l.italic = item.italic;
            l.wrap = item.wrap;
            l.fit = item.fit;
            l.inBox = true;
            l.box = r;
            // Text joins the batch before it: image A, five glyph quads, image A make one batch of
            // seven.
            addText(l, item.shadow, item.outline, 0);
            // Glyphs sample the atlas, whatever image texture is bound.
            if (batches_.empty())
                batch(textures_.white(), before);
            else
                batches_.back().count += vertices_.size() - before;
        }
    }
}

}  // namespace engine::gfx
