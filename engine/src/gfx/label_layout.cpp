// World labels placed, laid out and kept apart where they pile up (see
// label_layout.hpp). The renderer calls it each frame after the scene pass.
#include "gfx/label_layout.hpp"

#include "gfx/gl_matrix.hpp"

#include <engine/component_cast.hpp>
#include <engine/engine.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace engine::gfx {

namespace {
// The whole number a plain label shows, if that is all it shows.
bool wholeNumber(const TextLabel& label, long long& value) {
    const std::string& t = label.text;
    if (label.richText || t.empty()) return false;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc{} && end == t.data() + t.size();
}

bool touching(const Rect& a, const Rect& b) {
    return std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) && std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y);
}

std::size_t root(std::vector<std::size_t>& parent, std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

constexpr std::size_t kOwnText = static_cast<std::size_t>(-1);
}  // namespace

void LabelLayout::clear() {
    quadList_.clear();
    batches_.clear();
    drawn_.clear();
}

void LabelLayout::place(WorldLabel& item, std::string_view text, Vec2 at) {
    const TextLabel& label = *item.label;
    FontLibrary::Layout l;
    l.text = text;
    l.pixelSize = item.px;
    l.sizeScale = label.fontSize > 0 ? item.px / label.fontSize : 1;
    l.color = label.color;
    l.align = label.alignment;
    l.rich = label.richText;
    l.bold = label.bold;
    l.italic = label.italic;
    l.inBox = false;
    l.box = {std::round(at.x), std::round(at.y), 0, 0};
    item.first = worldGlyphs_.size();
    fonts_.layout(l, worldGlyphs_);
    item.count = worldGlyphs_.size() - item.first;
    if (item.count == 0) return;
    const PlacedGlyph& g0 = worldGlyphs_[item.first];
    float x0 = g0.x0, y0 = g0.y0, x1 = g0.x1, y1 = g0.y1;
    for (std::size_t i = item.first; i < worldGlyphs_.size(); ++i) {
        const PlacedGlyph& g = worldGlyphs_[i];
        x0 = std::min(x0, g.x0);
        y0 = std::min(y0, g.y0);
        x1 = std::max(x1, g.x1);
        y1 = std::max(y1, g.y1);
    }
    // The rim and the shadow reach past the glyphs (as QuadWriter draws them).
    const float rim = std::max(1.0f, std::round(item.px * 0.07f)) + 1;
    item.bounds = {x0 - rim, y0 - rim, x1 - x0 + 2 * rim, y1 - y0 + 2 * rim};
}

bool LabelLayout::mergeTouching() {
    auto& items = worldScratch_;
    std::vector<std::size_t> parent(items.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    bool any = false;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (items[i].numeric && items[j].numeric && touching(items[i].bounds, items[j].bounds)) {
                parent[root(parent, j)] = root(parent, i);
                any = true;
            }
    if (!any) return false;
    // Items are far to near: a group's last member is its nearest, and the
    // count takes its place in that order, with its look and its size.
    std::vector<WorldLabel> merged;
    merged.reserve(items.size());
    std::vector<std::size_t> slot(items.size(), kOwnText);
    std::vector<Vec2> centre(items.size());
    std::vector<int> members(items.size(), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Vec2& c = centre[root(parent, i)];
        c = {c.x + items[i].screen.x, c.y + items[i].screen.y};
        ++members[root(parent, i)];
    }
    for (std::size_t i = items.size(); i-- > 0;) {
        std::size_t r = root(parent, i);
        if (members[r] == 1) continue;
        if (slot[r] == kOwnText) {
            slot[r] = merged.size();
            WorldLabel m = items[i];
            m.total = 0;
            m.owners.clear();
            merged.push_back(std::move(m));
        }
        WorldLabel& m = merged[slot[r]];
        m.total += items[i].total;
        m.owners.insert(m.owners.end(), items[i].owners.begin(), items[i].owners.end());
    }
    std::vector<WorldLabel> next;
    next.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::size_t r = root(parent, i);
        if (members[r] == 1) {
            next.push_back(std::move(items[i]));
            continue;
        }
        if (slot[r] == kOwnText) continue;  // taken already
        WorldLabel& m = merged[slot[r]];
        slot[r] = kOwnText;
        std::sort(m.owners.begin(), m.owners.end());
        m.owners.erase(std::unique(m.owners.begin(), m.owners.end()), m.owners.end());
        const Vec2 at{centre[r].x / static_cast<float>(members[r]), centre[r].y / static_cast<float>(members[r])};
        if (m.owners.size() == 1) {
            // One object's own numbers over each other (a shield's over the
            // body's): the nearest shows, as it stands.
            next.push_back(std::move(m));
            continue;
        }
        m.text = mergedTexts_.size();
        // "×12 · 340": how many, and their points together.
        mergedTexts_.push_back("\xc3\x97" + std::to_string(m.owners.size()) + " \xc2\xb7 " + std::to_string(m.total));
        m.screen.x = at.x;
        m.screen.y = at.y;
        place(m, mergedTexts_[m.text], at);
        if (m.count > 0) next.push_back(std::move(m));
    }
    // Keep far to near for the next round and for drawing.
    std::stable_sort(next.begin(), next.end(),
                     [](const WorldLabel& a, const WorldLabel& b) { return a.screen.z > b.screen.z; });
    items = std::move(next);
    return true;
}

void LabelLayout::build(Engine& engine, const Camera& camera, const Mat4& vp, int height, GLuint white, Vec2 scale) {
    const float h = static_cast<float>(height);
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    worldScratch_.clear();
    worldGlyphs_.clear();
    mergedTexts_.clear();
    mergedTexts_.reserve(64);
    // Labels move with the drawn view, jolt included.
    const Vec3 jolt = camera.object().rotation().rotate(camera.viewShake);
    for (auto& o : engine.objects()) {
        if (o->removalRequested()) continue;
        auto* label = o->getLive<TextLabel>();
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
        WorldLabel item{label, s, px, c.w != 0 ? c.z / c.w : 0, 0, 0, {}, false, 0, kOwnText, {}};
        item.numeric = wholeNumber(*label, item.total);
        if (item.numeric) item.owners.push_back(o->parent() ? o->parent()->id() : o->id());
        place(item, label->text, {s.x, s.y});
        if (item.count == 0) continue;
        worldScratch_.push_back(std::move(item));
    }
    // Far to near: equal depths keep creation order.
    std::stable_sort(worldScratch_.begin(), worldScratch_.end(),
                     [](const WorldLabel& a, const WorldLabel& b) { return a.screen.z > b.screen.z; });
    // Where numbers crowd (enemies piled on the line) each group that touches
    // becomes one count; the count is wider than the numbers, so it may touch
    // the next group, and the groups merge again until none touch.
    while (mergeTouching()) {
    }
    // What still touches a nearer label (a word over a number) is left out:
    // nothing is drawn over anything else.
    std::vector<bool> shown(worldScratch_.size(), true);
    for (std::size_t i = worldScratch_.size(); i-- > 0;)
        for (std::size_t j = i + 1; j < worldScratch_.size() && shown[i]; ++j)
            if (shown[j] && touching(worldScratch_[i].bounds, worldScratch_[j].bounds)) shown[i] = false;
    for (std::size_t i = 0; i < worldScratch_.size(); ++i) {
        if (!shown[i]) continue;
        const WorldLabel& it = worldScratch_[i];
        glyphScratch_.assign(worldGlyphs_.begin() + static_cast<std::ptrdiff_t>(it.first),
                             worldGlyphs_.begin() + static_cast<std::ptrdiff_t>(it.first + it.count));
        quads_.emitText(quadList_, glyphScratch_, it.px, it.label->shadow, it.label->outline, 1.0f, it.z);
        drawn_.push_back({it.text == kOwnText ? it.label->text : mergedTexts_[it.text], it.bounds});
    }
    if (!quadList_.empty()) batches_.push_back({white, 0, quadList_.size()});
}

}  // namespace engine::gfx
